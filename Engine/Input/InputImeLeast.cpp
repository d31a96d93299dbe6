/*
 * Hands commands straight to one replaceable callback, on the caller's thread.
 */
#include "Engine/Input/InputImeLeast.h"

#include "Core/Platform/Common/Log.h"

namespace {

ImeCommandSink s_sink;
bool s_dropLogged;

}  // namespace

void ImeCommand(uint32_t code, uint32_t value) {
    if (s_sink) {
        s_sink(code, value);
        return;
    }
    if (!s_dropLogged) {
        s_dropLogged = true;
        LogPrintf(LOG_DEBUG, "Input: input-method command %u dropped; no input method is attached", code);
    }
}

// Null detaches the sink; a drop logged earlier keeps later ones silent.
void ImeCommandSetSink(ImeCommandSink sink) {
    s_sink = sink;
}
