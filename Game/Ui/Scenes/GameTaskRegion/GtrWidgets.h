#pragma once
// The widgets of the task region screen: the pulsing circle over a map
// position, the speaker dialog page (portrait, name, one text at a time with
// its voice-over; it notifies its parent with 3 when the text is done) and
// the speaker's portrait.

#include "Engine/Frame/Frame.h"

namespace Ui::WorldMapManagers {
class IRendererManager;
}

// Create parameters. The circle's position is in the renderer's map space.
struct GtrCircleParams {
    float mapX;
    float mapY;
    Ui::WorldMapManagers::IRendererManager* rendererManager;
};
struct GtrDialogParams {
    const wchar* codedText;
    uint32_t speakerAgentId;
    uint32_t voiceFile;  // 0: none
};
struct GtrPortraitParams {
    uint32_t agentId;
};
// p1 of GTR_DIALOG_MSG_SHOW_TEXT.
struct GtrDialogText {
    const wchar* codedText;
    uint32_t voiceFile;
};
constexpr uint32_t GTR_DIALOG_MSG_SHOW_TEXT = FRAME_MSG_EX;
constexpr uint32_t GTR_DIALOG_NOTIFY_DONE = 3;

int32_t GtrCircleProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t GtrDialogProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t GtrPortraitProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
// The circle's animation value, 0 to 1 over its first second (for tests).
float GtrCircleGetAnimation(FrameId circle);
