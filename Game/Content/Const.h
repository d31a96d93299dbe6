#pragma once
// The game's constants that the client needs before any game data can be
// read: the embedded start-up texts in English, French and German (UTF-8).

#include "Core/Basics/Types.h"

constexpr uint32_t TEXTEMBS = 61;

// The product's web site and support page: settings, empty until set.
constexpr uint32_t TEXTEMB_WEB_SITE = 38;
constexpr uint32_t TEXTEMB_SUPPORT_SITE = 39;
constexpr uint32_t CONST_WEB_ADDRESS_BYTES = 256;

// Embedded texts 42 to 51: the crash dialog's ten texts, in the order the
// crash dialog takes them.
constexpr uint32_t TEXTEMB_CRASH_DIALOG_FIRST = 42;
constexpr uint32_t TEXTEMB_CRASH_DIALOG_COUNT = 10;
// The graphics and option error boxes.
constexpr uint32_t TEXTEMB_ERROR_TITLE = 52;
constexpr uint32_t TEXTEMB_YES = 53;
constexpr uint32_t TEXTEMB_NO = 54;
constexpr uint32_t TEXTEMB_OK = 55;
constexpr uint32_t TEXTEMB_CONTINUE_QUESTION = 56;
constexpr uint32_t TEXTEMB_UNSUPPORTED_HARDWARE = 57;
constexpr uint32_t TEXTEMB_DRIVER_ERROR = 58;
constexpr uint32_t TEXTEMB_3D_INIT_FAILURE = 59;
constexpr uint32_t TEXTEMB_VIDEO_REVERT_FAILURE = 60;

// The embedded text of that id (below TEXTEMBS) for this system: French or
// German for a French or German user under code-page class 1, else
// English. Never null.
const char* ConstGetTextEmb(uint32_t textEmb);
// The same for the class and language given.
const char* ConstGetTextEmbFor(uint32_t textEmb, uint32_t codePageClass, uint32_t language);
// The two web addresses of the texts above (null or empty: not set; a
// longer address than CONST_WEB_ADDRESS_BYTES - 1 is refused and logged).
void ConstSetWebAddresses(const char* site, const char* support);
