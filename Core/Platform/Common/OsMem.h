#pragma once
// Reserving and committing address space for allocators that manage a fixed
// range. Every failure is fatal.

#include "Core/Basics/Types.h"

void* OsReserve(uint32_t bytes);
void OsCommit(void* address, uint32_t bytes);
void OsDecommit(void* address, uint32_t bytes);
// Releases a whole reservation made by OsReserve of that many bytes.
void OsRelease(void* address, uint32_t bytes);
