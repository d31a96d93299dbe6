#include "Engine/Event/Event.h"

#include "Core/Platform/Common/Atomic.h"

namespace {

EventDestroyHook s_destroyHook;

}  // namespace

void EventSetDestroyHook(EventDestroyHook hook) {
    s_destroyHook = hook;
}

void EventRunDestroyHook(Event::CContext* context) {
    EventDestroyHook hook = s_destroyHook;
    s_destroyHook = nullptr;
    if (hook)
        hook(context);
}
