#pragma once
// The texts of the splash's progress view, from the embedded start-up
// texts.

#include "Core/Basics/Types.h"

constexpr uint32_t DLG_TEXT_CONNECTING = 14;
constexpr uint32_t DLG_TEXT_DOWNLOADING_MB = 17;
constexpr uint32_t DLG_TEXT_DOWNLOADING_KB = 18;
constexpr uint32_t DLG_TEXT_EXPANDING = 19;
constexpr uint32_t DLG_TEXT_LOADING = 20;
constexpr uint32_t DLG_TEXT_FAILED = 21;
constexpr uint32_t DLG_TEXT_FILE_LEFT = 22;
constexpr uint32_t DLG_TEXT_FILES_LEFT = 23;

// The status line for a tracking phase (0, 2, 3, 4, 5), the bytes received
// and the rate in bytes per second; returns the embedded text used.
uint32_t DlgSplashStatusText(uint32_t phase, uint64_t bytes, uint32_t rate, char* out, uint32_t chars);
// The files-left line: empty for -1.
void DlgSplashFilesText(int32_t filesLeft, char* out, uint32_t chars);
