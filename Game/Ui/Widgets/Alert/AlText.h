#pragma once
// The announcement text widget: one coded text that fades in after half a
// second, holds two seconds and fades out over one, then tells its parent
// (notification 3). Control message 71 starts it, 72 finishes it at once.

#include "Engine/Frame/Frame.h"

// The create record.
struct AlertTextCreate {
    uint32_t value;
    const wchar* text;
    // The text control's format flags (0x20: plain).
    uint32_t textFlags;
    // Red, green, blue, alpha.
    uint8_t colour[4];
};

constexpr uint32_t ALERT_TEXT_MSG_START = 71;
constexpr uint32_t ALERT_TEXT_MSG_FINISH = 72;

// The opacity of the text t seconds after the start.
float AlertTextOpacity(float t);

int32_t AlertTextWidget(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
