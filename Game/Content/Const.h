#pragma once
// The game's constants that the client needs before any game data can be
// read: the embedded start-up texts.

#include "Core/Basics/Types.h"

constexpr uint32_t TEXTEMBS = 61;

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

// The embedded text of that id (below TEXTEMBS); never null.
const char* ConstGetTextEmb(uint32_t textEmb);
