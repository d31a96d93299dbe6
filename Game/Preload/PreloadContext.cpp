#include "Game/Preload/PreloadContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<Preload::IContext> s_slot;

}  // namespace

Preload::IContext* PreloadContext() {
    return s_slot.Get();
}

void PreloadContextSet(Preload::IContext* context) {
    s_slot.Set(context);
}
