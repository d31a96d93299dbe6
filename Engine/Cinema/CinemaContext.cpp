#include "Engine/Cinema/CinemaContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<Cinema::IContext> s_slot;

}  // namespace

Cinema::IContext* CinemaContext() {
    return s_slot.Get();
}

void CinemaContextSet(Cinema::IContext* context) {
    s_slot.Set(context);
}
