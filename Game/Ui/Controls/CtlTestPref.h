#pragma once
// Test support: the preference store's calls the UI tests make. Pref.h and
// the frame harness's event header both define KEYS, so a test that runs
// the harness declares these instead of including Pref.h.

#include "Core/Basics/Types.h"

struct PrefWindow {
    uint32_t flags;
    float left;
    float top;
    float right;
    float bottom;
};
void PrefInit();
void PrefResetForTest();
void PrefSetFlag(uint32_t pref, uint32_t value);
void PrefGetWindow(uint32_t pref, PrefWindow* window);
void PrefSetWindow(uint32_t pref, const PrefWindow& window);

constexpr uint32_t PREF_WINDOWS = 4;
uint32_t PrefGetFlag(uint32_t pref);
uint32_t PrefGetValue(uint32_t pref);
void PrefSetValue(uint32_t pref, uint32_t value);
uint32_t PrefGetEnum(uint32_t pref);
void PrefSetEnum(uint32_t pref, uint32_t value);
const uint32_t* PrefGetKeys();
void PrefSetKeys(uint32_t count, const uint32_t* keys);
