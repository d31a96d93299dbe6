/*
 * Checks typed names and e-mail addresses, and marks the characters at fault with '#' in a copy.
 * NameCheck picks limits, rules and flags by kind and mode and calls the mode's validator; all
 * five validators end in Validate. There each character gets a class bit, and a mask of the
 * classes that may stand before it decides whether it is refused, so order matters as well as
 * content. Totals from that single pass then give the failed rule bits. The e-mail check is
 * separate and walks a small pattern. The data shared here is constant tables, so nothing carries
 * over between calls.
 */
#include "Services/GameLib/GmName.h"

#include "Core/Platform/Common/Error.h"
#include "Services/GameLib/GmCjkSets.h"

namespace {

//============================================================================
// Character classes
//============================================================================

constexpr uint32_t CLASS_FOREIGN = 0x001;
// One bit per class, so that a set of permitted previous classes is an OR and the membership test
// a single AND.
constexpr uint32_t CLASS_SPACE = 0x002;
constexpr uint32_t CLASS_LOWER = 0x004;
constexpr uint32_t CLASS_UPPER = 0x008;
constexpr uint32_t CLASS_DIGIT = 0x010;
constexpr uint32_t CLASS_HANGUL = 0x020;
constexpr uint32_t CLASS_IDEOGRAPH = 0x040;
constexpr uint32_t CLASS_KANA = 0x080;
constexpr uint32_t CLASS_MIDDLE_DOT = 0x100;
constexpr uint32_t CLASS_PROLONGED = 0x200;
// Added to the base class, not used in its place: a misplaced 'a' becomes 0x404, and the next
// letter still sees a lower-case letter before it.
constexpr uint32_t CLASS_OUT_OF_ORDER = 0x400;  // may not follow the previous character

// Masks of previous classes.
constexpr uint32_t MASK_NEVER = 0;
constexpr uint32_t MASK_ANY = 0xFFFFFFFFu;
// 0x3FF holds the ten base classes without CLASS_OUT_OF_ORDER. In a run of spaces the second is
// refused and becomes 0x402; a mask with the 0x400 bit would then accept the third.
constexpr uint32_t MASK_ALL_BUT_SPACE = 0x3FF & ~CLASS_SPACE;

constexpr wchar MIDDLE_DOT = 0x30FB;
constexpr wchar PROLONGED_MARK = 0x30FC;

// The validators' scripts.
enum EScript { SCRIPT_ENGLISH, SCRIPT_KOREAN, SCRIPT_CHINESE, SCRIPT_JAPANESE };

// The two Chinese modes share a script and so its masks and length rules; they differ in cjkSet.
// U+8BF4 is accepted in CHS and foreign in CHT.
struct ModeDesc {
    uint32_t mode;
    EScript script;
    uint8_t cjkSet;  // the set of ideographs the mode knows, or 0
};

constexpr ModeDesc MODE_CHS = {NAME_MODE_CHS, SCRIPT_CHINESE, CJK_SET_GB2312};
constexpr ModeDesc MODE_CHT = {NAME_MODE_CHT, SCRIPT_CHINESE, CJK_SET_BIG5};
constexpr ModeDesc MODE_ENGLISH = {NAME_MODE_ENGLISH, SCRIPT_ENGLISH, 0};
constexpr ModeDesc MODE_JPN = {NAME_MODE_JPN, SCRIPT_JAPANESE, CJK_SET_JIS_LEVEL1};
constexpr ModeDesc MODE_KOR = {NAME_MODE_KOR, SCRIPT_KOREAN, 0};

bool IsIdeograph(wchar ch) {
    return ch >= CJK_SET_FIRST && ch <= CJK_SET_LAST;
}

// Stops short of U+30FB and U+30FC, which have classes of their own with stricter rules on what
// may precede them.
bool IsKana(wchar ch) {
    return (ch >= 0x3041 && ch <= 0x3094) || (ch >= 0x30A1 && ch <= 0x30FA);
}

// Sorts a character by its code and the mode, without regard to its place. What the mode does not
// know ends as CLASS_FOREIGN, such as accented letters, controls, lone surrogates, or kana outside
// Japanese.
uint32_t BaseClass(const ModeDesc& desc, wchar ch) {
    if (ch == ' ')
        return CLASS_SPACE;
    if (ch >= 'a' && ch <= 'z')
        return CLASS_LOWER;
    if (ch >= 'A' && ch <= 'Z')
        return CLASS_UPPER;
    if (ch >= '0' && ch <= '9')
        return CLASS_DIGIT;
    if (ch >= 0xAC00 && ch <= 0xD7A3)
        return desc.script == SCRIPT_ENGLISH || desc.script == SCRIPT_KOREAN ? CLASS_HANGUL : CLASS_FOREIGN;
    // The lookup runs only for modes that have a set; with cjkSet 0 (English and Korean) every
    // ideograph is foreign.
    if (IsIdeograph(ch))
        return desc.cjkSet && (CjkGetSets(ch) & desc.cjkSet) ? CLASS_IDEOGRAPH : CLASS_FOREIGN;
    if (desc.script == SCRIPT_JAPANESE) {
        if (IsKana(ch))
            return CLASS_KANA;
        if (ch == MIDDLE_DOT)
            return CLASS_MIDDLE_DOT;
        if (ch == PROLONGED_MARK)
            return CLASS_PROLONGED;
    }
    return CLASS_FOREIGN;
}

// The previous classes a character of the class may follow.
uint32_t SequenceMask(const ModeDesc& desc, uint32_t base, uint32_t flags) {
    // A result of MASK_NEVER says that the script bars the class itself, which Classify reports
    // differently from a bad position.
    const bool mixed = (flags & NAME_FLAG_MIXED_CASE) != 0;
    switch (base) {
        case CLASS_HANGUL:
        case CLASS_IDEOGRAPH:
        case CLASS_KANA:
            return MASK_ANY;
        case CLASS_MIDDLE_DOT:
            // Read as class bits, this admits letters, digits, Hangul, ideographs and kana before
            // the dot. Space and foreign are not in it, and the start of a name counts as one of
            // those, so a dot cannot begin a name.
            return 0x30FC;
        case CLASS_PROLONGED:
            // Neither letters nor the mark itself are in the mask, so the mark is refused after
            // 'A' and after another mark.
            return CLASS_IDEOGRAPH | CLASS_KANA;
        case CLASS_UPPER: {
            // Indexed by EScript, as is LOWER below, so both depend on the order of its values.
            // 0x0F is foreign, space, lower and upper; the others add 0x20 for Hangul, 0x40 for
            // ideographs and 0x80 for kana.
            static constexpr uint32_t MIXED[] = {0x0F, 0x2F, 0x4F, 0xCF};
            // Without mixed case a capital has to begin a word: the 'C' of "AbC" follows
            // CLASS_LOWER (0x004), which is not in this mask.
            return mixed ? MIXED[desc.script] : CLASS_FOREIGN | CLASS_SPACE;
        }
        case CLASS_LOWER: {
            // No entry has the space bit, so a word cannot begin with a small letter. The Korean
            // one alone has the digit bit, as digits can be legal there.
            static constexpr uint32_t LOWER[] = {0x0D, 0x3D, 0x4D, 0xCD};
            return LOWER[desc.script];
        }
        case CLASS_DIGIT:
            return desc.script == SCRIPT_KOREAN ? MASK_ANY : MASK_NEVER;
        case CLASS_SPACE:
            return desc.script == SCRIPT_ENGLISH || desc.script == SCRIPT_KOREAN ? MASK_ALL_BUT_SPACE : MASK_NEVER;
        default:
            return MASK_NEVER;
    }
}

// The class of ch after a character of class lastFlags; refused tells
// whether ch may not stand there.
uint32_t Classify(const ModeDesc& desc, wchar ch, uint32_t lastFlags, uint32_t flags, bool* refused) {
    // A zero would match no mask, not even MASK_ANY, and every character would be refused.
    ASSERT(lastFlags);
    const uint32_t base = BaseClass(desc, ch);
    const uint32_t mask = SequenceMask(desc, base, flags);
    // A barred class comes back without the order bit, so that Validate reports the class itself:
    // the '1' of English "Ab1c" gives 0x20 and not 0x10 as well.
    if (mask == MASK_NEVER) {
        *refused = true;
        return base;
    }
    // The English letter masks have no digit bit but do have the foreign one. Reading the digit as
    // foreign lets the 'c' of "Ab1c" pass, so the digit alone is marked.
    const uint32_t previous = desc.script == SCRIPT_ENGLISH && lastFlags == CLASS_DIGIT ? CLASS_FOREIGN : lastFlags;
    *refused = (mask & previous) == 0;
    return *refused ? base | CLASS_OUT_OF_ORDER : base;
}

// Wide characters count twice toward the length. Hangul is not wide, and an ideograph outside the
// mode's set has become foreign by now and counts once.
bool IsWideClass(const ModeDesc& desc, uint32_t base) {
    switch (desc.script) {
        case SCRIPT_CHINESE:
            return base == CLASS_IDEOGRAPH;
        case SCRIPT_JAPANESE:
            return (base & (CLASS_IDEOGRAPH | CLASS_KANA | CLASS_MIDDLE_DOT | CLASS_PROLONGED)) != 0;
        default:
            return false;
    }
}

// A character that the cut of an overlong name counts as wide.
bool IsWideForCut(const ModeDesc& desc, wchar ch) {
    if (IsIdeograph(ch))
        return true;
    // Runs to U+30FC to take in the middle dot and the prolonged mark, which IsKana leaves out but
    // IsWideClass counts as wide.
    return desc.script == SCRIPT_JAPANESE && ((ch >= 0x3041 && ch <= 0x3094) || (ch >= 0x30A1 && ch <= 0x30FC));
}

//============================================================================
// The validator
//============================================================================

void Validate(const ModeDesc& desc, wchar* dst, const wchar* src, uint32_t maxDstChars, uint32_t minimum,
              uint32_t maxValidChars, uint32_t nameRules, uint32_t flags, uint32_t* failedRuleFlags,
              uint32_t* vacantEnglishCount) {
    // Works in three stages: one pass copies, marks and gathers totals; the rules are tested on
    // those totals, unless no terminator was met; an overlong copy is then cut and marked. dst
    // must have room for maxDstChars characters.
    ASSERT(dst);
    ASSERT(src);
    ASSERT(failedRuleFlags);
    ASSERT(vacantEnglishCount);

    const bool latinSpaces = desc.script == SCRIPT_ENGLISH || desc.script == SCRIPT_KOREAN;
    // Places left of the maximum, counted down and held at 0 so that the unsigned value cannot
    // wrap.
    uint32_t vacant = maxValidChars;
    uint32_t failed = 0;
    uint32_t previous;
    // Stands in for the character before the first. CLASS_SPACE makes the start behave like the
    // start of a word, which refuses a small letter; CLASS_FOREIGN is in all the letter masks and
    // lets either case begin.
    if (desc.script == SCRIPT_ENGLISH)
        previous = !(flags & NAME_FLAG_MIXED_CASE) || (flags & NAME_FLAG_FIRST_UPPER) ? CLASS_SPACE : CLASS_FOREIGN;
    else
        previous = flags & NAME_FLAG_MIXED_CASE ? CLASS_FOREIGN : CLASS_SPACE;
    uint32_t seen = 0;
    uint32_t wide = 0;

    uint32_t n = 0;
    bool terminated = false;
    // Bounded by the size of dst: a name that does not fit with its terminator leaves the loop
    // with n equal to maxDstChars.
    for (; n < maxDstChars; ++n) {
        const wchar ch = src[n];
        dst[n] = ch;
        if (!ch) {
            terminated = true;
            break;
        }
        bool refused;
        const uint32_t cls = Classify(desc, ch, previous, flags, &refused);
        // The equality tests below need the class without the order bit, or a misplaced space
        // (0x402) would not be recognised as a space.
        const uint32_t base = cls & ~CLASS_OUT_OF_ORDER;
        if (refused)
            dst[n] = u'#';
        // A space or Korean digit in a legal position passes Classify, so the name rules have to
        // mark it here: "Ab Cd" becomes "Ab#Cd" under NAME_RULE_FLAG_NO_SPACES.
        if (latinSpaces && base == CLASS_SPACE && (nameRules & NAME_RULE_FLAG_NO_SPACES))
            dst[n] = u'#';
        if (desc.script == SCRIPT_KOREAN && base == CLASS_DIGIT && (nameRules & NAME_RULE_FLAG_NO_DIGITS))
            dst[n] = u'#';
        // One place for the character and a second if it is wide, so one ideograph takes 120 down
        // to 118. NAME_FLAG_WIDE_ONCE does not affect this count.
        if (vacant)
            --vacant;
        if (IsWideClass(desc, base)) {
            ++wide;
            if (vacant)
                --vacant;
        }
        seen |= cls;
        // The class of the typed character, not of the '#' written for it, so one misplaced
        // character does not spoil those after it: "abc" becomes "#bc".
        previous = cls;
    }

    if (!terminated) {
        // The full length is unknown here, so the maximum is the one rule reported.
        failed |= NAME_RULE_FLAG_MAXIMUM_CHARS;
    } else {
        // Changes both the length and the cut below: five kana of kind 3 give 5 against its
        // maximum of 4.
        if (flags & NAME_FLAG_WIDE_ONCE)
            wide = 0;
        // Two ideographs give n 2 and wide 2, a length of 4, which just meets the minimum of kind
        // 1 in simplified Chinese.
        const uint32_t length = latinSpaces ? n : n + wide;
        if (length < minimum)
            failed |= NAME_RULE_FLAG_MINIMUM_CHARS;
        if (!n) {
            // An empty name has no character of the script either.
            failed |= desc.script == SCRIPT_ENGLISH ? NAME_RULE_FLAG_MINIMUM_CHARS
                                                    : NAME_RULE_FLAG_REQUIRE_NATIVE_CHARS;
        } else {
            if (length > maxValidChars)
                failed |= NAME_RULE_FLAG_MAXIMUM_CHARS;

            // Foreign and misplaced characters share one bit, so "AbC" without mixed case reports
            // 0x10 just as an accented letter does. nameRules has no say in this.
            if (seen & (CLASS_FOREIGN | CLASS_OUT_OF_ORDER))
                failed |= NAME_RULE_FLAG_NO_FOREIGN_CHARS;
            // In Korean the rule decides about digits; in the other scripts a digit fails the name
            // whatever nameRules holds.
            if ((seen & CLASS_DIGIT) && (desc.script != SCRIPT_KOREAN || (nameRules & NAME_RULE_FLAG_NO_DIGITS)))
                failed |= NAME_RULE_FLAG_NO_DIGITS;

            const wchar last = src[n - 1];
            if (latinSpaces) {
                if (nameRules & NAME_RULE_FLAG_NO_SPACES) {
                    if (seen & CLASS_SPACE)
                        failed |= NAME_RULE_FLAG_NO_SPACES;
                } else if (last == ' ') {
                    // A space after a letter passes the sequence test, so a trailing one can be
                    // caught only once the end is known. It counts as misplaced (0x10), not as a
                    // breach of the space rule.
                    dst[n - 1] = u'#';
                    failed |= NAME_RULE_FLAG_NO_FOREIGN_CHARS;
                }
            } else {
                // The mask of the middle dot looks back and not ahead, so a final dot needs this
                // test too. A final space was marked before and gains 0x10 beside its 0x40.
                if (desc.script == SCRIPT_JAPANESE && (last == ' ' || last == MIDDLE_DOT)) {
                    dst[n - 1] = u'#';
                    failed |= NAME_RULE_FLAG_NO_FOREIGN_CHARS;
                }
                if (seen & CLASS_SPACE)
                    failed |= NAME_RULE_FLAG_NO_SPACES;
            }

            // One native character anywhere is enough. English has no native class, so native
            // stays 0 and the rule has no effect.
            if (nameRules & NAME_RULE_FLAG_REQUIRE_NATIVE_CHARS) {
                uint32_t native = 0;
                switch (desc.script) {
                    case SCRIPT_KOREAN: native = CLASS_HANGUL; break;
                    case SCRIPT_CHINESE: native = CLASS_IDEOGRAPH; break;
                    case SCRIPT_JAPANESE: native = CLASS_IDEOGRAPH | CLASS_KANA; break;
                    default: break;
                }
                if (native && !(seen & native))
                    failed |= NAME_RULE_FLAG_REQUIRE_NATIVE_CHARS;
            }
        }
    }

    if (failed & NAME_RULE_FLAG_MAXIMUM_CHARS) {
        // Cut the copy and mark what lies beyond the maximum.
        const uint32_t cut = n < maxDstChars - 1 ? n : maxDstChars - 1;
        dst[cut] = 0;
        if (latinSpaces) {
            for (uint32_t p = maxValidChars; p < cut; ++p)
                dst[p] = u'#';
        } else {
            // Marks from the end until the rest fits; (p - 1) + wide is the width of the first p
            // characters less one. Seventy ideographs against 120 start at 139, each step takes
            // off 2, and p 60 gives 119, so 60 stay.
            for (uint32_t p = cut; p > 0 && (p - 1) + wide >= maxValidChars; --p) {
                // wide may already be 0 while ideographs remain, for instance with
                // NAME_FLAG_WIDE_ONCE, and the unsigned count must not wrap.
                if (IsWideForCut(desc, src[p - 1]) && wide)
                    --wide;
                dst[p - 1] = u'#';
            }
        }
    }

    *failedRuleFlags = failed;
    *vacantEnglishCount = vacant;
}

// Two places are the least that hold a character and its terminator. NameCheck asserts merely a
// nonzero size, so a size of 1 stops here.
void CheckSizes(uint32_t maxDstChars, uint32_t maxValidChars) {
    ASSERTMSG(1 < maxDstChars, "1 < maxDstChars");
    ASSERTMSG(1 < maxValidChars, "1 < maxValidChars");
}

//============================================================================
// Kinds and mode lists
//============================================================================

constexpr uint32_t MODE_RULES[NAME_MODES] = {0x77, 0x77, 0x33, 0x77, 0x17};
// 0x34 in all. English goes from 0x33 to 0x03 and Korean from 0x17 to 0x03, the two length rules;
// the 0x77 of the other modes goes to 0x43.
constexpr uint32_t KIND_CLEARED_RULES =
    NAME_RULE_FLAG_REQUIRE_NATIVE_CHARS | NAME_RULE_FLAG_NO_FOREIGN_CHARS | NAME_RULE_FLAG_NO_DIGITS;

// Both limit arrays are indexed by ENameMode, and rules is not read when fromMode is set.
struct NameKind {
    uint32_t cchMin[NAME_MODES];
    uint32_t cchMax[NAME_MODES];
    bool fromMode;  // the mode's rules less KIND_CLEARED_RULES, else rules
    uint32_t rules;
    uint32_t flags;
};

// Kinds 0 and 3 bring 0x73, which contains the forced set of every mode. Kind 3 counts ideographs
// and kana once, so four of them fill its maximum of 4.
constexpr NameKind NAME_KIND_TABLE[NAME_KINDS] = {
    {{1, 1, 1, 1, 1}, {120, 120, 120, 120, 120}, false, 0x73, 0},
    {{4, 3, 3, 4, 3}, {16, 16, 19, 16, 19}, true, 0, 0},
    {{4, 3, 3, 4, 3}, {16, 16, 31, 16, 31}, true, 0, NAME_FLAG_MIXED_CASE | NAME_FLAG_FIRST_UPPER},
    {{2, 2, 2, 2, 2}, {4, 4, 4, 4, 4}, false, 0x73, NAME_FLAG_MIXED_CASE | NAME_FLAG_WIDE_ONCE},
    {{4, 3, 3, 4, 3}, {16, 16, 19, 16, 19}, true, 0, 0},
};

// An unused slot holds 0, which is also NAME_MODE_CHS, so a reader must go by count.
struct ModeList {
    uint32_t count;
    uint32_t modes[2];
};

constexpr ModeList ONLY_ENGLISH = {1, {NAME_MODE_ENGLISH, 0}};
constexpr ModeList ONLY_JPN = {1, {NAME_MODE_JPN, 0}};
constexpr ModeList ONLY_KOR = {1, {NAME_MODE_KOR, 0}};
constexpr ModeList ONLY_CHS = {1, {NAME_MODE_CHS, 0}};
constexpr ModeList ONLY_CHT = {1, {NAME_MODE_CHT, 0}};

constexpr ModeList PRIMARY_MODES[NAME_LANGUAGES] = {
    ONLY_ENGLISH, ONLY_ENGLISH, ONLY_KOR, ONLY_ENGLISH, ONLY_CHT, ONLY_JPN, ONLY_CHS, ONLY_CHS,
};

// The native mode comes first and English second. Languages whose primary mode is English keep one
// entry, so it is not listed twice.
constexpr ModeList WITH_ENGLISH_MODES[NAME_LANGUAGES] = {
    ONLY_ENGLISH,
    ONLY_ENGLISH,
    {2, {NAME_MODE_KOR, NAME_MODE_ENGLISH}},
    ONLY_ENGLISH,
    {2, {NAME_MODE_CHT, NAME_MODE_ENGLISH}},
    {2, {NAME_MODE_JPN, NAME_MODE_ENGLISH}},
    {2, {NAME_MODE_CHS, NAME_MODE_ENGLISH}},
    {2, {NAME_MODE_CHS, NAME_MODE_ENGLISH}},
};

// Lists 0 and 2 are the same table and give the same answer for every language.
constexpr const ModeList* MODE_LISTS[NAME_MODE_LISTS] = {PRIMARY_MODES, WITH_ENGLISH_MODES, PRIMARY_MODES};

}  // namespace

//============================================================================
// Validators
//============================================================================

void NameValidateChs(wchar* dst, const wchar* src, uint32_t maxDstChars, uint32_t minimum, uint32_t maxValidChars,
                     uint32_t nameRules, uint32_t flags, uint32_t* failedRuleFlags, uint32_t* vacantEnglishCount) {
    // Sizes and rules come from the calling code and not from the typed text, so they are asserted
    // and not reported. Bits beyond the forced set, such as NAME_RULE_FLAG_REQUIRE_NATIVE_CHARS,
    // may be added.
    CheckSizes(maxDstChars, maxValidChars);
    ASSERTMSG((nameRules & NAME_RULE_FLAGS_CHS_FORCE) == NAME_RULE_FLAGS_CHS_FORCE,
              "(nameRules & NAME_RULE_FLAGS_CHS_FORCE) == NAME_RULE_FLAGS_CHS_FORCE");
    Validate(MODE_CHS, dst, src, maxDstChars, minimum, maxValidChars, nameRules, flags, failedRuleFlags,
             vacantEnglishCount);
}

void NameValidateCht(wchar* dst, const wchar* src, uint32_t maxDstChars, uint32_t minimum, uint32_t maxValidChars,
                     uint32_t nameRules, uint32_t flags, uint32_t* failedRuleFlags, uint32_t* vacantEnglishCount) {
    CheckSizes(maxDstChars, maxValidChars);
    ASSERTMSG((nameRules & NAME_RULE_FLAGS_CHT_FORCE) == NAME_RULE_FLAGS_CHT_FORCE,
              "(nameRules & NAME_RULE_FLAGS_CHT_FORCE) == NAME_RULE_FLAGS_CHT_FORCE");
    Validate(MODE_CHT, dst, src, maxDstChars, minimum, maxValidChars, nameRules, flags, failedRuleFlags,
             vacantEnglishCount);
}

void NameValidateEnglish(wchar* dst, const wchar* src, uint32_t maxDstChars, uint32_t minimum,
                         uint32_t maxValidChars, uint32_t nameRules, uint32_t flags, uint32_t* failedRuleFlags,
                         uint32_t* vacantEnglishCount) {
    CheckSizes(maxDstChars, maxValidChars);
    ASSERTMSG((nameRules & NAME_RULE_FLAGS_ENGLISH_FORCE) == NAME_RULE_FLAGS_ENGLISH_FORCE,
              "(nameRules & NAME_RULE_FLAGS_ENGLISH_FORCE) == NAME_RULE_FLAGS_ENGLISH_FORCE");
    Validate(MODE_ENGLISH, dst, src, maxDstChars, minimum, maxValidChars, nameRules, flags, failedRuleFlags,
             vacantEnglishCount);
}

void NameValidateJpn(wchar* dst, const wchar* src, uint32_t maxDstChars, uint32_t minimum, uint32_t maxValidChars,
                     uint32_t nameRules, uint32_t flags, uint32_t* failedRuleFlags, uint32_t* vacantEnglishCount) {
    ASSERTMSG(maxDstChars > 1, "maxDstChars > 1");
    ASSERTMSG(maxValidChars > 1, "maxValidChars > 1");
    ASSERTMSG((nameRules & NAME_RULE_FLAGS_JPN_FORCE) == NAME_RULE_FLAGS_JPN_FORCE,
              "(nameRules & NAME_RULE_FLAGS_JPN_FORCE) == NAME_RULE_FLAGS_JPN_FORCE");
    Validate(MODE_JPN, dst, src, maxDstChars, minimum, maxValidChars, nameRules, flags, failedRuleFlags,
             vacantEnglishCount);
}

// One of the three asserted bits is enough here, as Korean has no forced set. Whether digits and
// inner spaces are legal is up to nameRules.
void NameValidateKor(wchar* dst, const wchar* src, uint32_t maxDstChars, uint32_t minimum, uint32_t maxValidChars,
                     uint32_t nameRules, uint32_t flags, uint32_t* failedRuleFlags, uint32_t* vacantEnglishCount) {
    CheckSizes(maxDstChars, maxValidChars);
    ASSERTMSG(nameRules & (NAME_RULE_FLAG_MAXIMUM_CHARS | NAME_RULE_FLAG_MINIMUM_CHARS |
                           NAME_RULE_FLAG_NO_FOREIGN_CHARS),
              "nameRules & (NAME_RULE_FLAG_MAXIMUM_CHARS | NAME_RULE_FLAG_MINIMUM_CHARS | "
              "NAME_RULE_FLAG_NO_FOREIGN_CHARS)");
    Validate(MODE_KOR, dst, src, maxDstChars, minimum, maxValidChars, nameRules, flags, failedRuleFlags,
             vacantEnglishCount);
}

//============================================================================
// Kinds
//============================================================================

void NameGetLimits(uint32_t kind, uint32_t nameMode, uint32_t* cchMin, uint32_t* cchMax) {
    ASSERT(cchMin);
    ASSERT(cchMax);
    // An unknown kind or mode gets an answer here, while NameCheck asserts on it.
    if (kind >= NAME_KINDS || nameMode >= NAME_MODES) {
        *cchMin = 0;
        *cchMax = 0;
        return;
    }
    *cchMin = NAME_KIND_TABLE[kind].cchMin[nameMode];
    *cchMax = NAME_KIND_TABLE[kind].cchMax[nameMode];
}

// The result points into a constant table: it stays valid, must not be freed and holds
// *nameModeCount modes.
const uint32_t* NameGetModeList(uint32_t list, uint32_t language, uint32_t* nameModeCount) {
    ASSERT(nameModeCount);
    ASSERTMSG(list < NAME_MODE_LISTS, "list < NAME_MODE_LISTS");
    // Entry 1 is English in all three lists. An unknown list, by contrast, is asserted.
    if (language >= NAME_LANGUAGES)
        language = 1;
    const ModeList& entry = MODE_LISTS[list][language];
    *nameModeCount = entry.count;
    return entry.modes;
}

// No kind passes NAME_RULE_FLAG_REQUIRE_NATIVE_CHARS on, so kind 0 accepts "Abc" in the Chinese
// modes. An empty name still reports that bit outside English.
void NameCheck(uint32_t kind, wchar* dst, const wchar* src, uint32_t cchMaxDst, uint32_t nameMode,
               uint32_t* failedRuleFlags, uint32_t* vacantEnglishCount) {
    ASSERT(dst);
    ASSERT(src);
    ASSERT(cchMaxDst);
    ASSERT(failedRuleFlags);
    ASSERT(vacantEnglishCount);
    ASSERTMSG((unsigned)nameMode < NAME_MODES, "(unsigned)nameMode < NAME_MODES");
    ASSERTMSG(kind < NAME_KINDS, "kind < NAME_KINDS");

    const NameKind& entry = NAME_KIND_TABLE[kind];
    // Kind 1 in traditional Chinese: 0x77 less 0x34 is 0x43, and the switch below brings it back
    // to 0x73.
    uint32_t rules = entry.fromMode ? MODE_RULES[nameMode] & ~KIND_CLEARED_RULES : entry.rules;
    uint32_t cchMin;
    uint32_t cchMax;
    NameGetLimits(kind, nameMode, &cchMin, &cchMax);

    switch (nameMode) {
        case NAME_MODE_CHS:
            // The kinds that clear rules serve English and Korean; the Chinese
            // and Japanese validators get their forced set back.
            rules |= NAME_RULE_FLAGS_CHS_FORCE;
            NameValidateChs(dst, src, cchMaxDst, cchMin, cchMax, rules, entry.flags, failedRuleFlags,
                            vacantEnglishCount);
            break;
        case NAME_MODE_CHT:
            rules |= NAME_RULE_FLAGS_CHT_FORCE;
            NameValidateCht(dst, src, cchMaxDst, cchMin, cchMax, rules, entry.flags, failedRuleFlags,
                            vacantEnglishCount);
            break;
        case NAME_MODE_ENGLISH:
            // Nothing is added for English or Korean: the 0x03 that remains already satisfies
            // their assertions.
            NameValidateEnglish(dst, src, cchMaxDst, cchMin, cchMax, rules, entry.flags, failedRuleFlags,
                                vacantEnglishCount);
            break;
        case NAME_MODE_JPN:
            rules |= NAME_RULE_FLAGS_JPN_FORCE;
            NameValidateJpn(dst, src, cchMaxDst, cchMin, cchMax, rules, entry.flags, failedRuleFlags,
                            vacantEnglishCount);
            break;
        case NAME_MODE_KOR:
            NameValidateKor(dst, src, cchMaxDst, cchMin, cchMax, rules, entry.flags, failedRuleFlags,
                            vacantEnglishCount);
            break;
        default:
            DEFAULT_FATAL(nameMode);
            break;
    }
}

//============================================================================
// E-mail addresses
//============================================================================

uint32_t ValidateEmailChar(wchar ch) {
    // Capitals give 0, so the text has to be lowered first. '*' gives 0 too, which keeps the
    // pattern's symbol apart from address characters.
    if ((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9'))
        return 1;
    return ch == '+' || ch == '-' || ch == '.' || ch == '@' || ch == '_' ? 1 : 0;
}

// One pass with a pending verdict: a bad character does not end the check, so later ones are
// marked too, and the latest problem replaces the one before. An unfinished pattern or a missing
// terminator overrides the pending verdict.
void NameValidateEmail(NameEmailResult* result, wchar* dst, const wchar* src, uint32_t cchMaxDst, uint32_t flags) {
    ASSERT(result);
    ASSERT(dst);
    ASSERT(src);
    ASSERT(cchMaxDst);

    // The line values are fixed and tell apart results with the same code: 146 for an unfinished
    // pattern, 157 for nothing before the '@'.
    auto make = [](uint16_t code, uint16_t line) {
        return NameEmailResult{code, NAME_EMAIL_SERVER, NAME_EMAIL_MODULE, line};
    };

    // The pattern: runs of valid characters ('*') between the literals.
    const wchar* state = (flags & NAME_EMAIL_FLAG_NO_DOT) ? u"*@*" : u"*@*.*";
    // state points at a '*' and state[1] is the literal that ends its run, or 0 in the last run,
    // so a step of 2 leads from one '*' to the next.
    ASSERTMSG(!ValidateEmailChar(*state), "!ValidateEmailChar(*state)");

    NameEmailResult pending = make(0, 135);
    bool plusAllowed = true;
    uint32_t lastLiteral = 0;
    wchar previous = 0;
    for (uint32_t i = 0; i < cchMaxDst; ++i) {
        wchar ch = src[i];
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<wchar>(ch + 0x20);
        dst[i] = ch;

        ASSERTMSG(state[0], "state[0]");
        // "a@b" still waits for its '.' here and is too short, even if a bad character was met
        // earlier.
        if (!ch) {
            *result = state[1] ? make(NAME_ERR_TOO_SHORT, 146) : pending;
            return;
        }

        bool literal = false;
        // Dots before the '@' are ordinary characters, because the pattern still waits for '@'.
        if (state[1] && ch == state[1]) {
            // lastLiteral starts at 0, so this catches an '@' at index 0; a later literal stands
            // beyond the one before it.
            if (i == lastLiteral)
                pending = make(NAME_ERR_TOO_SHORT, 157);
            state += 2;
            ASSERTMSG(!ValidateEmailChar(*state), "!ValidateEmailChar(*state)");
            lastLiteral = i;
            literal = true;
        }

        bool valid = ValidateEmailChar(ch) != 0;
        const bool alphanumeric = (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
        if (!src[i + 1] && !alphanumeric)
            valid = false;
        if (ch == '+' && !plusAllowed)
            valid = false;
        // A second '@' finds the pattern waiting for '.' or in its last run, so it is no literal
        // and gets marked.
        if (ch == '@') {
            if (literal)
                plusAllowed = false;
            else
                valid = false;
        }
        // previous holds the typed character and not its mark, so in "b...c" the second and the
        // third dot are both marked.
        if ((ch == '.' || ch == '@') && (previous == '.' || previous == '@'))
            valid = false;
        if (!valid) {
            dst[i] = u'#';
            pending = make(NAME_ERR_BAD_CHARS, 167);
        }
        previous = ch;
    }

    dst[cchMaxDst - 1] = 0;
    *result = make(NAME_ERR_TOO_LONG, 174);
}
