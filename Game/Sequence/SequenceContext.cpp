#include "Game/Sequence/SequenceContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<Sequence::IContext> s_slot;

}  // namespace

Sequence::IContext* SequenceContext() {
    return s_slot.Get();
}

void SequenceContextSet(Sequence::IContext* context) {
    s_slot.Set(context);
}
