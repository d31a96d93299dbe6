/*
 * Keeps one mission context in a slot and a list of listeners behind flat functions. The state
 * questions go straight to the context, so MissionContextSet has to come before them.
 */
#include "Game/Mission/MissionContext.h"

#include "Core/Common/ContextSlot.h"
#include "Services/TagList/TagList.h"

namespace {

TContextSlot<Mission::IContext> s_slot;

// Built on first use, so a static object elsewhere can add itself during its own construction.
TTagList<IMissionClientNotify>& Listeners() {
    static TTagList<IMissionClientNotify> s_listeners;
    return s_listeners;
}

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

bool MissionIsInRedirectQueue() {
    return MissionContext()->IsInRedirectQueue();
}

bool MissionIsRedirectReady() {
    return MissionContext()->IsRedirectReady();
}

void MissionClientAddNotify(IMissionClientNotify* notify) {
    // A listener already in the list is not added again.
    if (!Listeners().Find(notify).IsValid())
        Listeners().InsertAfter(notify, nullptr);
}

void MissionClientRemoveNotify(IMissionClientNotify* notify) {
    Listeners().Remove(notify);
}

void MissionClientNotifyRedirectQueued() {
    Listeners().ForEach(&IMissionClientNotify::OnRedirectQueued);
}

void MissionClientNotifyRedirectReady() {
    Listeners().ForEach(&IMissionClientNotify::OnRedirectReady);
}
