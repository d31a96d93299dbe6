#pragma once
// The installer's texts: 15 8-bit texts handed over at start-up, and the
// localized game name built from the first.

#include "Core/Basics/Types.h"

constexpr uint32_t INSTALL_STRING_COUNT = 15;
constexpr uint32_t INSTALL_GAME_NAME_CHARS = 260;

// Stores the 15 texts (kept by pointer) and builds the localized game name:
// text 0 widened (bytes above 127 dropped) followed by " VlmDemo".
void IInStrInit(const char* const* texts);
// Text index (0 to 14); asserts "index < arrsize(s_installStrings)".
const char* IInStrGet(uint32_t index);
// The localized game name; empty until the texts are stored.
const wchar* IInStrGetLocalizedGameName();

// A dialog that takes its controls' texts by control id (0: the dialog
// itself, its caption).
class IInStrDlgTexts {
public:
    virtual void SetControlText(uint32_t id, const char* text) = 0;

protected:
    ~IInStrDlgTexts() = default;
};
// For each pair, gives the control with that id installer text of that index
// (a missing text gives the empty text).
void IInStrSetDlgTexts(IInStrDlgTexts* dialog, uint32_t count, const uint32_t* ids, const uint32_t* indexes);
