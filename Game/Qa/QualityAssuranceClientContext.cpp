#include "Game/Qa/QualityAssuranceClientContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<Qa::IContext> s_slot;

}  // namespace

Qa::IContext* QualityAssuranceClientContext() {
    return s_slot.Get();
}

void QualityAssuranceClientContextSet(Qa::IContext* context) {
    s_slot.Set(context);
}
