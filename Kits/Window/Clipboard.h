#pragma once
// Wide (UTF-16) text on the system clipboard. Each call does its work and
// keeps nothing between calls. With the window kit's video running the
// system clipboard is used (as UTF-8); without a display the text stays in
// a clipboard of this process.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"

// Replaces the clipboard's contents with the text (the terminator alone for
// an empty text). Nonzero on success.
bool ClipboardSetText(const wchar* text);
// Appends at most maxChars - 1 characters of the clipboard's text and a
// terminating 0 to the empty array; only the terminator when the clipboard
// holds no text. STR_NO_LIMIT reads all of it.
void ClipboardGetText(uint32_t maxChars, TFArray<wchar>* text);
