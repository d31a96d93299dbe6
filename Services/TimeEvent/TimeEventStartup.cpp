// The time-event clock's module slot is registered before the client starts.

#include "Core/Common/PropContext.h"
#include "Core/Common/Startup.h"
#include "Services/TimeEvent/TimeEvent.h"

namespace {

StartupExitFn TimeEventStartup() {
    PropSetCreateFunc(PROP_SLOT_TIME_EVENT, TimeEventContextCreate);
    PropSetDestroyFunc(PROP_SLOT_TIME_EVENT, TimeEventContextDestroy);
    return nullptr;
}
STARTUP_INIT(STARTUP_SERVICES_TIME_EVENT, "Services.TimeEventSlot", TimeEventStartup);

}  // namespace
