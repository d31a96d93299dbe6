#pragma once
// The device's cursor: whether it can show a hardware cursor, and the
// built-in image shown until the cursor files are set.

#include "Core/Basics/Types.h"
#include "Engine/Gr/GrTex.h"

// Cursor capability flags.
constexpr uint32_t GR_CURSOR_CAP_HARDWARE = 0x100;
constexpr uint32_t GR_CURSOR_CAP_FORCE_SOFTWARE = 0x1000000;

// GR_CURSOR_CAP_HARDWARE while a device is active (its window shows colour
// cursors); 0 without one.
uint32_t GrQueryCursorCaps();
// A 32 x 32 arrow in main memory, usable as a hardware cursor and as the
// software cursor's texture; one reference for the caller.
CIGrTexture* GrTexCreateCursorPlaceholder();
