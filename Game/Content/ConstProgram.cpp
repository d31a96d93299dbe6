#include "Game/Content/ConstProgram.h"

const wchar* ConstGetProgramName() {
    return u"VlmDemo";
}
