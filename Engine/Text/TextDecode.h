#pragma once
// Decoding of coded text into the player's language: the strings of the text
// ids arrive from the string cache, are substituted innermost first with
// their parameters, and the grammar fixups give the final text.

#include "Engine/Text/Text.h"

// Receives the final text; the text is valid only during the call.
using TextResultFunc = void (*)(void* userData, const wchar* text);

// Starts a decode; when every string is cached, resultFunc runs before the
// call returns. A coded string that is not valid (TextValidateCoded), or a
// step that makes one, logs an Error line and gives the empty text.
void TextDecodeCoded(const wchar* codedString, TextResultFunc resultFunc, void* userData);
// Stops every request of exactly this pair; none of them calls back.
void TextDecodeCancel(TextResultFunc resultFunc, void* userData);
void TextSetLanguage(uint32_t language);
// The grammatical gender texts are resolved with: 1 female, 0 not.
void TextSetGender(uint32_t flag);
uint32_t TextGetGender();
// Debug: texts shown as "[id: text]".
void TextSetShowIds(bool on);
// Stores the key of an enciphered text, replacing an earlier one.
void TextKeySet(uint32_t textId, uint64_t key);
// Requests started and not yet finished (for tests).
uint32_t TextDecodeActiveCount();

// The final literal text of a fully substituted coded string (only literal
// runs left), written with its terminator into dest.
void TextFixupApply(TextBuffer* dest, const wchar* source, uint32_t language, uint32_t gender);
