#pragma once
// What the preference files read and write of the store: the info tables
// and the internal setters, which never schedule a save unless asked.

#include "Game/Pref/Pref.h"

struct PrefFlagInfo {
    const wchar* name;
    uint32_t key;
    uint32_t location;
    uint32_t defaultValue;
};

enum EPrefClamp : uint32_t {
    PREF_CLAMP_NONE,
    PREF_CLAMP_RANGE,     // below min or above max: min
    PREF_CLAMP_LANGUAGE,  // a known language, else the default language
};

constexpr uint32_t PREF_VALUE_INFO_CLIENT = 0x01;

struct PrefValueInfo {
    const wchar* name;
    uint32_t infoFlags;
    uint32_t key;
    uint32_t location;
    uint32_t clamp;
    uint32_t minValue;
    uint32_t maxValue;
    uint32_t hasMapping;
};

struct PrefEnumInfo {
    const wchar* name;
    uint32_t tableCount;
    const uint32_t* table;
    uint32_t key;
    uint32_t location;
};

struct PrefStringInfo {
    const wchar* name;
    uint32_t infoFlags;  // bit 0: compare case-sensitively
    uint32_t key;
    uint32_t location;
};

struct PrefWindowInfo {
    uint32_t key;
    uint32_t location;
    uint32_t infoFlags;  // bit 0: initial placement flags 1
};

const PrefFlagInfo& PrefGetFlagInfo(uint32_t pref);
const PrefValueInfo& PrefGetValueInfo(uint32_t pref);
const PrefEnumInfo& PrefGetEnumInfo(uint32_t pref);
const PrefStringInfo& PrefGetStringInfo(uint32_t pref);
const PrefWindowInfo& PrefGetWindowInfo(uint32_t pref);

// Internal setters. Flags and placements are broadcast and told on change;
// the others are not.
void PrefSetFlagInternal(uint32_t pref, uint32_t value, bool markDirty);
void PrefSetValueInternal(uint32_t pref, uint32_t value, bool markDirty);
void PrefSetEnumIndexInternal(uint32_t pref, uint32_t index, bool markDirty);
void PrefSetEnumInternal(uint32_t pref, uint32_t value, bool markDirty);
void PrefSetStringInternal(uint32_t pref, const wchar* text, bool markDirty);
void PrefSetWindowInternal(uint32_t pref, const PrefWindow& window, bool markDirty);
void PrefSetKeysInternal(uint32_t count, const uint32_t* keys, bool markDirty);

// The value as files hold it: its mapped value when it has one, else the
// stored value.
uint32_t PrefGetValueForFile(uint32_t pref);
// Stores a value read from a file: reverse-mapped, then clamped.
void PrefSetValueFromFile(uint32_t pref, uint32_t fileValue);

// The clamp procedure's result for the value (the value itself when the
// value has no clamp procedure).
uint32_t PrefClampValue(uint32_t pref, uint32_t value);

// Whether two placements are equal: same flags, same rounded coordinates.
bool PrefWindowEqual(const PrefWindow& a, const PrefWindow& b);
// The rounding the placements use.
int32_t PrefRoundCoord(float coord);

// Forgets everything (uninitialised, zero state, no observers).
void PrefResetForTest();
