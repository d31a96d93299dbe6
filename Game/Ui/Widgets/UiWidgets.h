#pragma once
// The widgets the root frame and the login scene place: the reconnect
// dialog, the login widget and the window buttons. Until they are built the
// dialog is an empty frame and the page an empty page.

#include "Engine/Frame/Frame.h"

// The reconnect dialog, child childCode of parent; mode 0 or 1. Returns its id.
FrameId ReconnectDialogCreate(FrameId parent, int32_t childCode, uint32_t mode, const wchar* codedText);
// The window buttons (minimise, display mode, close; no create parameter).
int32_t WindowButtonsWidget(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
// The character select screen's account awards panel (its scene as
// parameter), the performance statistics list and overlay, and the
// developer page that lists every text style. Until each is built it is an
// empty frame.
int32_t CharSelectAwardsProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t PerfStatsListProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t PerfStatsOverlayProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t TextStyleSheetPage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// The page of a dialog the scene dialog manager opens, by dialog id (the bug
// report is 54). Until each widget is built its page is an empty page.
template <uint32_t DIALOG>
int32_t UiDialogPageUnbuilt(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return FrameDefProc(hdr, p1, p2);
}

// The gameplay scene's HUD widgets, by the scene's child code (the alert
// trays, interact button, chat window, agent status floaters, hint tray,
// minipet battle root,
// objective tracker, party frames, skill progress, survey tray, target
// frame). Until each widget is built it is an empty frame.
template <int32_t CHILD>
int32_t UiHudWidgetUnbuilt(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return FrameDefProc(hdr, p1, p2);
}
