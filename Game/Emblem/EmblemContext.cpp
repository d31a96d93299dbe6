#include "Game/Emblem/EmblemContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<Emblem::IContext> s_slot;

}  // namespace

Emblem::IContext* EmblemContext() {
    return s_slot.Get();
}

void EmblemContextSet(Emblem::IContext* context) {
    s_slot.Set(context);
}
