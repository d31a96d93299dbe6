/*
 * Keeps one file-local context slot; the setter writes it and the getter reads it.
 */
#include "Game/Guild/GuildClientContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<Guild::IContext> s_slot;

}  // namespace

Guild::IContext* GuildClientContext() {
    return s_slot.Get();
}

void GuildClientContextSet(Guild::IContext* context) {
    s_slot.Set(context);
}
