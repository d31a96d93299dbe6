#pragma once
// The client event layer: the parts other modules call so far.

#include "Core/Basics/Types.h"

namespace Event {
class CContext;
}  // namespace Event

// Called once, with the context, just before the client event context is
// destroyed.
using EventDestroyHook = void (*)(Event::CContext* context);

// Stores the destroy hook; a later call replaces it.
void EventSetDestroyHook(EventDestroyHook hook);

// The context's destruction: calls the stored hook, if any, with the
// context and forgets it.
void EventRunDestroyHook(Event::CContext* context);
