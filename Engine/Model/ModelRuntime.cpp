#include "Engine/Model/ModelRuntime.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<NModel::IContext> s_slot;

}  // namespace

NModel::IContext* ModelRuntime() {
    return s_slot.Get();
}

void ModelRuntimeSet(NModel::IContext* context) {
    s_slot.Set(context);
}
