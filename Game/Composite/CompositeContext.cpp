#include "Game/Composite/CompositeContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<Composite::IContext> s_slot;

}  // namespace

Composite::IContext* CompositeContext() {
    return s_slot.Get();
}

void CompositeContextSet(Composite::IContext* context) {
    s_slot.Set(context);
}

Composite::IComposite* CompositeCreate(uint32_t flags, NModel::CModel** outModel, uint64_t raceToken,
                                       uint64_t variantToken, uint64_t modelToken) {
    (void)flags, (void)raceToken, (void)variantToken, (void)modelToken;
    if (outModel)
        *outModel = nullptr;
    return nullptr;
}
