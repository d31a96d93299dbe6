/*
 * Keeps one installed context in a file-local slot that both functions share.
 */
#include "Game/Poi/PoiContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<Poi::IContext> s_slot;

}  // namespace

Poi::IContext* PoiContext() {
    return s_slot.Get();
}

void PoiContextSet(Poi::IContext* context) {
    s_slot.Set(context);
}
