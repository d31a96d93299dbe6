#pragma once
// Widgets not built yet: each is an empty frame or page until it is.

#include "Engine/Frame/Frame.h"

// The performance statistics list. Until it is built it is an empty frame.
int32_t PerfStatsListProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// The page of a dialog the scene dialog manager opens, by dialog id (the bug
// report is 54). Until each widget is built its page is an empty page.
template <uint32_t DIALOG>
int32_t UiDialogPageUnbuilt(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return FrameDefProc(hdr, p1, p2);
}

// The gameplay scene's HUD widgets, by the scene's child code (the alert
// trays, interact button, chat window, agent status floaters, hint tray,
// minipet battle root, objective tracker, party frames, skill progress, target
// frame). Until each widget is built it is an empty frame.
template <int32_t CHILD>
int32_t UiHudWidgetUnbuilt(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return FrameDefProc(hdr, p1, p2);
}

// The announcement text widget's create record.
struct AnnouncementTextCreate {
    uint32_t value;
    const wchar* text;
    uint32_t textFlags;
    uint8_t colour[4];
};
// The announcement text widget. It keeps the announcement protocol: control
// message 71 starts it, 72 finishes it early, and it notifies its parent with
// 3 when done, after its 4 s run (0.5 s delay, 0.5 s fade in, 2 s hold, 1 s
// fade out). Until it is built it draws nothing.
int32_t AnnouncementTextProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

namespace CharClient {
class CQuest;
}
namespace Content {
class IContentDef;
}
// The reward window's create record: exactly one of the two is set.
struct RewardFrameCreate {
    CharClient::CQuest* quest;
    const Content::IContentDef* reward;
};
// The reward window. Until it is built it is an empty frame.
int32_t RewardFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
