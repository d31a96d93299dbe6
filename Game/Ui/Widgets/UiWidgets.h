#pragma once
// The widgets the root frame and the login scene place: the login widget
// and the quick-launch tray. Until they are built each is an empty frame.

#include "Engine/Frame/Frame.h"

// The quick-launch tray (no create parameter).
int32_t UiQuickLaunchTrayProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
// The character select screen's account awards panel (its scene as
// parameter), the performance statistics list, and the developer page that
// lists every text style. Until each is built it is an empty frame.
int32_t CharSelectAwardsProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t PerfStatsListProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t TextStyleSheetPage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// The page of a dialog the scene dialog manager opens, by dialog id (the bug
// report is 54). Until each widget is built its page is an empty page.
template <uint32_t DIALOG>
int32_t UiDialogPageUnbuilt(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return FrameDefProc(hdr, p1, p2);
}

// The gameplay scene's HUD widgets, by the scene's child code (the alert
// trays, the quick-launch announcer, interact button, chat window, agent
// status floaters, hint tray, HUD and remote HUD, minipet battle root,
// objective tracker, party frames, skill progress, target
// frame). Until each widget is built it is an empty frame.
template <int32_t CHILD>
int32_t UiHudWidgetUnbuilt(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return FrameDefProc(hdr, p1, p2);
}
