/*
 * Hands out the glyph bytes compiled into the program, with their length.
 */
#include "Engine/Gr/GrFont.h"

namespace {

const uint8_t s_builtInGlyphs[] = {
#include "Engine/Gr/GrFontBuiltInData.inc"
};

}  // namespace

const uint8_t* GrFontBuiltInData(uint32_t* bytes) {
    *bytes = sizeof(s_builtInGlyphs);
    return s_builtInGlyphs;
}
