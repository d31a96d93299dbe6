#pragma once
// The marker tooltip: a coded text for a map or compass marker.

#include "Engine/Frame/Frame.h"

namespace MarkerClient {
class IMarker;
}

namespace Ui::ToolTip {

struct TtMarkerParam {
    const wchar* codedText;
    MarkerClient::IMarker* marker;
};

// The marker module tells no task region of a marker yet, so the tooltip
// shows the text alone (no region icon, no objective).
int32_t TtMarkerProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

}  // namespace Ui::ToolTip
