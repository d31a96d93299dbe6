/*
 * Keeps the current instance context in a file-local slot and supplies the base class's bodies for
 * the player's requests. Each of those bodies logs one error and sends nothing, so a request that
 * reaches the base class shows up in the log.
 */
#include "Game/Instance/InstanceContext.h"

#include "Core/Common/ContextSlot.h"
#include "Core/Platform/Common/Log.h"

namespace {

TContextSlot<Instance::IContext> s_slot;

}  // namespace

Instance::IContext* InstanceContext() {
    return s_slot.Get();
}

void InstanceContextSet(Instance::IContext* context) {
    s_slot.Set(context);
}

// This body and those below leave the class without pure virtuals, so it can be instantiated as it
// is.
void Instance::IContext::Leave() {
    LogPrintf(LOG_ERROR, "Instance: leaving the instance (message 0x51) is not built; nothing was sent");
}

void Instance::IContext::Return() {
    LogPrintf(LOG_ERROR, "Instance: returning to the public map (message 0x52) is not built; nothing was sent");
}

void Instance::IContext::Join(uint32_t groupIndex, uint32_t contentId) {
    LogPrintf(LOG_ERROR, "Instance: joining group %u by entry %u is not built; nothing was sent", groupIndex,
              contentId);
}

void Instance::IContext::CancelPending() {
    LogPrintf(LOG_ERROR, "Instance: cancelling the pending instance is not built; nothing was sent");
}

void Instance::IContext::DeclinePending() {
    LogPrintf(LOG_ERROR, "Instance: declining the pending instance is not built; nothing was sent");
}

void Instance::IContext::AcceptPending() {
    LogPrintf(LOG_ERROR, "Instance: accepting the pending instance is not built; nothing was sent");
}
