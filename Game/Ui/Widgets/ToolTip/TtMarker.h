#pragma once
// The marker tooltip: a coded text for a map or compass marker; for a
// task-region marker also the objective of its sub-region.

#include "Engine/Frame/Frame.h"

namespace MarkerClient {
class IMarker;
}

namespace Ui::ToolTip {

struct TtMarkerParam {
    const wchar* codedText;
    MarkerClient::IMarker* marker;
};

// No region icon is drawn beside the text: the objective list has no icon
// widget for a content definition.
int32_t TtMarkerProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

}  // namespace Ui::ToolTip
