#include "Game/Tvt/TvtClientContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<Tvt::IContext> s_slot;

}  // namespace

Tvt::IContext* TvtClientContext() {
    return s_slot.Get();
}

void TvtClientContextSet(Tvt::IContext* context) {
    s_slot.Set(context);
}
