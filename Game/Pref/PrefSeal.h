#pragma once
// Sealing of the secret text preference (the remembered login session) for
// the local preference file: libsodium's secretbox with a per-user key kept
// in "VlmDemo/PrefSeal.key" (mode 0600) under the user's config folder
// ($XDG_CONFIG_HOME, else $HOME/.config), written as Base64 text.

#include "Core/Basics/Types.h"

// Characters a text preference keeps in a file, terminator excluded.
constexpr uint32_t PREF_FILE_STRING_MAX_CHARS = 254;

// Seals text into sealed (sealedChars characters, at least
// PREF_FILE_STRING_MAX_CHARS + 1). False, with sealed empty, when the key
// cannot be had or made, no random nonce can be had, or the sealed form
// would be longer than PREF_FILE_STRING_MAX_CHARS characters.
bool PrefSealText(const wchar* text, wchar* sealed, uint32_t sealedChars);

// Opens a sealed text into text (textChars characters). False, with text
// empty, when the text was not sealed with this user's key or is damaged.
bool PrefUnsealText(const wchar* sealed, wchar* text, uint32_t textChars);
