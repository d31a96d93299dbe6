#pragma once
// The cinema log: texts of at most 1024 characters, filtered by level
// (1 information, 2 warning, 3 error, others unchanged), to "Cinema.log"
// (flag 1), a memory buffer (flag 4), and the callback or, without one,
// the standard output (flag 8).

#include "Core/Basics/Types.h"

#include <string>

constexpr uint32_t CINEMA_LOG_FILE = 1;
constexpr uint32_t CINEMA_LOG_MEMORY = 4;
constexpr uint32_t CINEMA_LOG_STDOUT = 8;
constexpr uint32_t CINEMA_LOG_MAX_TEXT = 1024;
constexpr uint32_t CINEMA_LOG_DEFAULT_LEVEL = 3;
constexpr size_t CINEMA_LOG_MEMORY_LIMIT = 32768;

using CinemaLogCallback = void (*)(uint32_t level, const char* text);

void CinemaLogOpen(uint32_t flags);
void CinemaLogClose();
void CinemaLog(uint32_t level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void CinemaLogSetLevel(uint32_t level);
uint32_t CinemaLogGetLevel();
void CinemaLogSetCallback(CinemaLogCallback callback);
// Once per update: counts the frame and, when something was logged since
// the last frame line and the file is written, writes one.
void CinemaLogFrame(float seconds);
const std::string& CinemaLogMemory();
// Test seam: closed, level 3, no callback, counters and buffer cleared.
void CinemaLogResetForTest();
