#pragma once
// Name rules and the e-mail address check. Both copy the typed text into a
// destination, write '#' over every offending character so that the user
// sees where the problem is, and report what failed. Names and addresses
// come from players: no text makes these checks fail as calls.

#include "Core/Basics/Types.h"

// Rule bits: the rules a name must keep, and (as failedRuleFlags) the rules
// it breaks.
constexpr uint32_t NAME_RULE_FLAG_MAXIMUM_CHARS = 0x01;
constexpr uint32_t NAME_RULE_FLAG_MINIMUM_CHARS = 0x02;
constexpr uint32_t NAME_RULE_FLAG_REQUIRE_NATIVE_CHARS = 0x04;
constexpr uint32_t NAME_RULE_FLAG_NO_FOREIGN_CHARS = 0x10;
constexpr uint32_t NAME_RULE_FLAG_NO_DIGITS = 0x20;
constexpr uint32_t NAME_RULE_FLAG_NO_SPACES = 0x40;

// The rules each validator must be given.
constexpr uint32_t NAME_RULE_FLAGS_ENGLISH_FORCE = 0x03;
constexpr uint32_t NAME_RULE_FLAGS_CHT_FORCE = 0x73;
constexpr uint32_t NAME_RULE_FLAGS_CHS_FORCE = 0x73;
constexpr uint32_t NAME_RULE_FLAGS_JPN_FORCE = 0x73;

enum ENameMode : uint32_t {
    NAME_MODE_CHS = 0,      // simplified Chinese: ideographs of GB 2312
    NAME_MODE_CHT = 1,      // traditional Chinese: ideographs of Big5
    NAME_MODE_ENGLISH = 2,  // Latin letters
    NAME_MODE_JPN = 3,      // kanji of JIS level 1, hiragana, katakana
    NAME_MODE_KOR = 4,      // Hangul syllables
    NAME_MODES = 5,
};

// Kinds of names, 0 to 4, each with its limits, rules and call flags.
constexpr uint32_t NAME_KINDS = 5;

// Call flags of the validators.
constexpr uint32_t NAME_FLAG_MIXED_CASE = 0x01;   // capitals may follow letters; a name may start small
constexpr uint32_t NAME_FLAG_WIDE_ONCE = 0x02;    // ideographs and kana count once in the length tests
constexpr uint32_t NAME_FLAG_FIRST_UPPER = 0x04;  // English: the first letter is a capital even when mixed

// Lists of name modes by the user's language.
constexpr uint32_t NAME_MODE_LISTS = 3;
constexpr uint32_t NAME_LANGUAGES = 8;

// Checks a name of the kind in the mode. dst (cchMaxDst characters) receives
// the marked copy, failedRuleFlags the broken rules (0: accepted) and
// vacantEnglishCount the single-width characters that still fit.
void NameCheck(uint32_t kind, wchar* dst, const wchar* src, uint32_t cchMaxDst, uint32_t nameMode,
               uint32_t* failedRuleFlags, uint32_t* vacantEnglishCount);

// The kind's length limits in the mode; 0 and 0 for an unknown kind or mode.
void NameGetLimits(uint32_t kind, uint32_t nameMode, uint32_t* cchMin, uint32_t* cchMax);

// The modes of a list for a language (any number above 7 reads as 1).
const uint32_t* NameGetModeList(uint32_t list, uint32_t language, uint32_t* nameModeCount);

// The validators, one per mode. maxDstChars is the size of dst, minimum and
// maxValidChars the length limits, nameRules the rules (holding the mode's
// forced set), flags the call flags.
void NameValidateChs(wchar* dst, const wchar* src, uint32_t maxDstChars, uint32_t minimum, uint32_t maxValidChars,
                     uint32_t nameRules, uint32_t flags, uint32_t* failedRuleFlags, uint32_t* vacantEnglishCount);
void NameValidateCht(wchar* dst, const wchar* src, uint32_t maxDstChars, uint32_t minimum, uint32_t maxValidChars,
                     uint32_t nameRules, uint32_t flags, uint32_t* failedRuleFlags, uint32_t* vacantEnglishCount);
void NameValidateEnglish(wchar* dst, const wchar* src, uint32_t maxDstChars, uint32_t minimum,
                         uint32_t maxValidChars, uint32_t nameRules, uint32_t flags, uint32_t* failedRuleFlags,
                         uint32_t* vacantEnglishCount);
void NameValidateJpn(wchar* dst, const wchar* src, uint32_t maxDstChars, uint32_t minimum, uint32_t maxValidChars,
                     uint32_t nameRules, uint32_t flags, uint32_t* failedRuleFlags, uint32_t* vacantEnglishCount);
void NameValidateKor(wchar* dst, const wchar* src, uint32_t maxDstChars, uint32_t minimum, uint32_t maxValidChars,
                     uint32_t nameRules, uint32_t flags, uint32_t* failedRuleFlags, uint32_t* vacantEnglishCount);

//============================================================================
// E-mail addresses
//============================================================================

// The result of the e-mail check: an error record in its compact form.
struct NameEmailResult {
    uint16_t code;
    uint16_t server;
    uint16_t module;
    uint16_t line;
};
static_assert(sizeof(NameEmailResult) == 8, "the compact error record is four 16-bit fields");

constexpr uint16_t NAME_EMAIL_SERVER = 46;
constexpr uint16_t NAME_EMAIL_MODULE = 7003;

// Error codes of the check: "ErrNameTooShort", "ErrNameBadChars", "ErrNameTooLong".
constexpr uint16_t NAME_ERR_TOO_SHORT = 27;
constexpr uint16_t NAME_ERR_BAD_CHARS = 28;
constexpr uint16_t NAME_ERR_TOO_LONG = 30;

// The address needs no '.' after its '@'.
constexpr uint32_t NAME_EMAIL_FLAG_NO_DOT = 0x02;

// Copies src into dst (cchMaxDst characters) with 'A'-'Z' lowered and checks
// the copy against "*@*.*" ("*@*" with NAME_EMAIL_FLAG_NO_DOT). Invalid
// characters become '#'.
void NameValidateEmail(NameEmailResult* result, wchar* dst, const wchar* src, uint32_t cchMaxDst, uint32_t flags);

// 1 for 'a'-'z', '0'-'9', '+', '-', '.', '@' and '_', else 0.
uint32_t ValidateEmailChar(wchar ch);
