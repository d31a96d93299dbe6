#include "Game/Char/CharCreateContext.h"

#include "Core/Common/ContextSlot.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/Frame.h"

namespace {

TContextSlot<CharCreate::IContext> s_slot;

}  // namespace

CharCreate::IContext* CharCreateContext() {
    return s_slot.Get();
}

void CharCreateContextSet(CharCreate::IContext* context) {
    s_slot.Set(context);
}

void CharCreate::IContext::CreateCharacter() {
    // Nothing was sent: the screen hears the request fail.
    LogPrintf(LOG_ERROR, "CharCreate: the character creation module is not built; nothing is sent");
    static const uint32_t NOT_SENT[4] = {};
    FrameBroadcastMsg(CHAR_CREATE_MSG_REQUEST_FAILED, NOT_SENT, nullptr);
}
