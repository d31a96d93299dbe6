#pragma once
// The instance notices: the boundary notice, worded by the current map's
// type, and the closing notice, naming the map the player will be sent to;
// and the kick dialog, offering the ways out of the instance that the
// instance module allows while it asks the player to leave.

#include "Engine/Frame/Frame.h"

constexpr int32_t INSTANCE_NOTICE_CHILD_TEXT = 0;
constexpr uint32_t DIALOG_INSTANCE_CLOSING = 20;
constexpr uint32_t DIALOG_INSTANCE_LEAVE_BUTTON = 24;
// The map the closing notice names when the mission keeps no last map.
constexpr uint32_t INSTANCE_DEFAULT_PUBLIC_MAP = 15;

// The pages of dialogs 19 and 20.
int32_t DlgInstanceBoundaryProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t DlgInstanceClosingProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

enum : int32_t {
    INSTANCE_KICK_CHILD_CLOSE = 0,
    INSTANCE_KICK_CHILD_LEAVE = 1,
    INSTANCE_KICK_CHILD_RETURN = 2,
    INSTANCE_KICK_CHILD_TEXT = 3,
};
// The page of dialog 22.
int32_t DlgInstanceKickProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

enum : int32_t {
    INSTANCE_LEAVE_CHILD_ATTENTION = 0,
    INSTANCE_LEAVE_CHILD_BUTTON = 1,
};
// The hint shown the first time the leave button is used.
inline constexpr wchar INSTANCE_LEAVE_HINT[] = u"Vlm.Common.Hint.Exiting Story Maps";
constexpr uint32_t INSTANCE_LEAVE_HINT_TYPE = 14;
// The leave button (dialog 24), a plain frame of the scene.
int32_t DlgInstanceLeaveButtonProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
