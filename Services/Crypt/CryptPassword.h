#pragma once
// The rule a new account password must meet.

#include "Core/Basics/Types.h"

constexpr uint32_t PASSWORD_MIN_CHARS = 7;

// 1 when the text has at least PASSWORD_MIN_CHARS characters, else 0 (also
// for null).
int PasswordIsValid(const wchar* text);
