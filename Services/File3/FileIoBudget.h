#pragma once
// The process-wide budget of disk bytes in flight: waiters hold back new
// reads and writes while the asynchronous files' reads and writes in flight
// reach it.

#include "Core/Basics/Types.h"

// 0 sets no budget, which is also the state before any call.
void FileSetIoBudget(uint32_t bytes);
// Returns once no budget is set or the bytes in flight are below it.
void FileWaitIoBudget();
