/*
 * Creates a dialog whose page is the text control, with the event's name as its creation
 * parameter.
 */
#include "Game/Ui/Widgets/ToolTip/TtEvent.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Game/DynEvent/EventClient.h"
#include "Game/Ui/Controls/CtlTooltip.h"

namespace Ui::ToolTip {

FrameId TtEventCreate(FrameId parent, int32_t childCode, uint32_t pageStyles, const EventClient::IEvent* event) {
    const wchar* name = event ? event->GetNameText() : nullptr;
    // One test covers a null event, a null name and an empty name; the log line tells a missing
    // event from a missing name.
    if (!name || !*name) {
        LogPrintf(LOG_ERROR, "Ui: an event tooltip without %s", event ? "the event's name" : "its event");
        return 0;
    }
    return CtlDialogCreateDefault(parent, childCode, pageStyles, CtlTextProc, name);
}

}  // namespace Ui::ToolTip
