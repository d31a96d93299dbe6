#pragma once
// The authentication server's address for the next log-in.

#include "Core/Basics/Types.h"

constexpr uint32_t GC_AUTH_SERVER_CHARS = 256;

// Copies at most GC_AUTH_SERVER_CHARS - 1 characters; null or empty clears
// it (the default server is then used).
void GcSetAuthServer(const wchar* address);
// The address given, or an empty text.
const wchar* GcGetAuthServer();
