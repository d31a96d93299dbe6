#pragma once
// The preference data of one location: the bytes of a preference file's
// "pref" chunk. A u16 version (1 for the account and character locations,
// 2 for the local one), then sections of a tag byte and a u16 length:
// 'f' flags, 'k' key bindings (account only), 's' texts, 'v' values, 'w'
// window placements, 'e' options. Bitmaps are indexed by persistent key.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Game/Pref/Pref.h"

constexpr uint16_t PREF_VERSION = 1;
constexpr uint16_t PREF_VERSION_LOCAL = 2;

// Appends the location's preference data.
void PrefDataWrite(uint32_t location, TFArray<uint8_t>* data);

// Applies the preference data to the location's preferences without
// scheduling a save. Data of an older version are dropped (the defaults
// stay); damaged data stop at the damaged section, keeping what was read
// before it. False when nothing could be read.
bool PrefDataRead(uint32_t location, const void* data, uint32_t bytes);

// Reads the older text form of the local file: a configuration text whose
// "Prefs" section holds local flags, options, values and texts by name.
void PrefDataReadText(const void* data, uint32_t bytes);

// The width code of a value in the 'v' bit stream: the value takes
// 4 << code bits.
uint32_t PrefDataWidthCode(uint32_t value);

// A placement as the 'w' section holds it.
void PrefDataEncodePlacement(const PrefWindow& window, TFArray<uint8_t>* data);
// The bytes taken, or 0 when the data end first.
uint32_t PrefDataDecodePlacement(const void* data, uint32_t bytes, PrefWindow* window);
