#include "Game/Emote/EmoteContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<Emote::IContext> s_slot;

}  // namespace

Emote::IContext* EmoteContext() {
    return s_slot.Get();
}

void EmoteContextSet(Emote::IContext* context) {
    s_slot.Set(context);
}
