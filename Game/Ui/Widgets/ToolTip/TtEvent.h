#pragma once
// The event tooltip: the name of a dynamic event, for its map and compass
// markers.

#include "Engine/Frame/Frame.h"

namespace EventClient {
class IEvent;
}

namespace Ui::ToolTip {

// A tooltip dialog under parent showing the event's name as a text page;
// none (0, logged) for a missing event or one without a name.
FrameId TtEventCreate(FrameId parent, int32_t childCode, uint32_t pageStyles, const EventClient::IEvent* event);

}  // namespace Ui::ToolTip
