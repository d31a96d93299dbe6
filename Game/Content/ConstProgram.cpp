/*
 * Returns the program's fixed id and names; the strings are literals that callers must not free.
 */
#include "Game/Content/ConstProgram.h"

const wchar* ConstGetProgramName() {
    return u"VlmDemo";
}

uint32_t ConstGetProgramId() {
    return CONST_PROGRAM_ID;
}

const wchar* ConstGetProgramTitle() {
    return u"Velgrimmar 2 Demo";
}

const wchar* ConstGetProductCode() {
    return u"Vlm";
}
