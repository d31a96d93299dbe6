#pragma once
// What the back ends of the rendering device layer share.

#include "Kits/Gfx/Rd9.h"

namespace rd9 {

IDirect* RecordCreate();
IDirect* GlCreate();
void QuitVideo();

// Writes an ARGB colour in the format's packing (FormatBits / 8 bytes,
// little-endian).
void PackPixel(uint32_t format, uint32_t argb, uint8_t* out);

}  // namespace rd9
