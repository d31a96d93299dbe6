#include "Engine/PostProc/PostProcContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<PostProc::IContext> s_slot;

}  // namespace

PostProc::IContext* PostProcContext() {
    return s_slot.Get();
}

void PostProcContextSet(PostProc::IContext* context) {
    s_slot.Set(context);
}
