#include "Game/AgentView/CinematicClientContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<CinematicClient::IContext> s_slot;

}  // namespace

CinematicClient::IContext* CinematicClientContext() {
    return s_slot.Get();
}

void CinematicClientContextSet(CinematicClient::IContext* context) {
    s_slot.Set(context);
}
