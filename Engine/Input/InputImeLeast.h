#pragma once
// Commands to the input method, in their least form until the input-method
// layer is built: a command goes to the installed sink (tests and the layer
// that replaces this file); without one it is dropped and the first drop is
// logged.

#include "Core/Basics/Types.h"

enum : uint32_t {
    IME_CMD_DISABLE = 0,
    IME_CMD_ENABLE = 1,
    IME_CMD_CLOSE_CANDIDATES = 2,
    IME_CMD_SELECT_CANDIDATE = 3,
    IME_CMD_SELECT_CANDIDATE_PAGE = 4,
    IME_CMD_CANCEL = 5,
    IME_CMD_COMPLETE = 6,
};

void ImeCommand(uint32_t code, uint32_t value);

using ImeCommandSink = void (*)(uint32_t code, uint32_t value);
void ImeCommandSetSink(ImeCommandSink sink);
