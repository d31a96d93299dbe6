#pragma once
// Data execution prevention for the process.

#include "Core/Basics/Types.h"

// 1 on success, 0 on failure. Writable memory is never executable on this
// system (the no-execute bit is always on), so switching it on always
// succeeds; it cannot be switched off, and enable 0 reports that with 0.
int ProcessSetDepPolicy(int enable);
