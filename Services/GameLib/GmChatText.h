#pragma once
// The chat text filter: copies a line of chat text, replacing the characters
// that may not be sent by '#' and reporting what it changed; and the folding
// of a chat line before it is matched against a word list.

#include "Core/Basics/Types.h"
#include "Services/GameLib/GmCjkSets.h"

// Failure flags of the filter.
constexpr uint32_t CHAT_TEXT_FAIL_TRUNCATED = 0x01;    // the text was cut to fit
constexpr uint32_t CHAT_TEXT_FAIL_NO_CLASS = 0x02;     // a character of no script block was replaced
constexpr uint32_t CHAT_TEXT_FAIL_NOT_ALLOWED = 0x08;  // a character of a refused block was replaced

// The error code "ErrChatTextValidationFailed".
constexpr uint32_t CHAT_TEXT_ERR_VALIDATION_FAILED = 138;

// Checks one character against the allowed script blocks (bit n for block
// n, CharBlockIndex) and, for CJK ideographs, the allowed CJK sets. Returns 1
// with flags 0 when it may be sent, else 0 with CHAT_TEXT_FAIL_NO_CLASS (no
// block, or the control block) or CHAT_TEXT_FAIL_NOT_ALLOWED.
uint32_t ChatTextCheckChar(wchar ch, uint32_t* flags, uint32_t allowedClasses, uint32_t allowedCjkSets);

// Copies src into dst up to its terminator or maxDstChars characters, every
// refused character written as '#'. A text that does not fit is cut to
// maxDstChars - 1 characters with CHAT_TEXT_FAIL_TRUNCATED. failureFlags
// receives the combined flags; returns CHAT_TEXT_ERR_VALIDATION_FAILED when
// any is set, else 0.
uint32_t ChatTextFilter(wchar* dst, const wchar* src, uint32_t maxDstChars, uint32_t* failureFlags);

// Folds src into dst unit for unit, so that variants of a word compare
// equal: full-width ASCII to ASCII, capitals to small letters, punctuation
// to spaces, katakana (full- and half-width) to hiragana. Writes at most
// dstChars - 1 units and a terminator (nothing for dstChars 0); a dst of the
// source's length plus one holds the whole text.
void ChatFilterFoldText(wchar* dst, const wchar* src, uint32_t dstChars);
