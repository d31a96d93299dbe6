#include "Game/Mission/MissionContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<Mission::IContext> s_slot;

}  // namespace

Mission::IContext* MissionContext() {
    return s_slot.Get();
}

void MissionContextSet(Mission::IContext* context) {
    s_slot.Set(context);
}

bool MissionIsPlayerConnected() {
    return MissionContext()->IsPlayerConnected();
}
