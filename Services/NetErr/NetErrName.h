#pragma once
// Names of the error codes of the network, account and game services: one
// table of {name, code} rows, sorted by code once at start-up and read-only
// afterwards, so lookups take no lock and may come from any thread.

#include "Core/Basics/Types.h"

// Code 0 is success; -1 is "Pending"; every other code is an error.
constexpr int32_t NET_SUCCESS = 0;

// The name of the code's row ("ErrTimeout"), or "ErrUnknown" when no row has
// that code. The text is the table's own and lives for the process.
const wchar* NetErrGetName(int32_t code);

// Sorts the table ascending by code. Runs once, at start-up; later calls do
// nothing, and a lookup made before it runs sorts the table first.
void NetErrSortNames();
