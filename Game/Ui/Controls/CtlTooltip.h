#pragma once
// Tooltip windows: a widget, or a title over a body text, in a frame of the
// frame system's tooltip style, which keeps one at a time next to the mouse.
// With the dialog look the content stands as the page of a dialog.

#include "Engine/Frame/Frame.h"

// The create parameter of the content host.
struct CtlTooltipContent {
    FrameProc proc;
    FrameParam param;
    uint32_t styles;
};

// The create parameter of the text content; either text may be null.
struct CtlTooltipText {
    const wchar* title;
    const wchar* body;
};

// The content host: child 0 is the content widget, measured at width 350;
// control message 71 answers it in p2.
int32_t CtlTooltipHostProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
// The title (child 0) over the body (child 1), 10 units apart.
int32_t CtlTooltipTextProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// A tooltip with the dialog look. Returns the dialog frame.
FrameId CtlDialogCreateDefault(FrameId parent, int32_t childCode, uint32_t pageStyles, FrameProc pageProc,
                               FrameParam pageParam);
// A bare tooltip: the content host itself, fading itself in. Returns it.
FrameId CtlDialogCreatePage(FrameId parent, int32_t childCode, uint32_t pageStyles, FrameProc pageProc,
                            FrameParam pageParam);
// A title-and-body tooltip with the dialog look.
FrameId CtlTooltipCreateText(FrameId parent, int32_t childCode, const wchar* title, const wchar* body,
                             uint32_t pageStyles);
// The content widget of a tooltip made by CtlDialogCreateDefault (its page
// is the content host), or 0 for any other frame.
FrameId CtlTooltipGetContent(FrameId dialog);
// The body text control of a tooltip made by CtlTooltipCreateText, or 0
// for any other frame.
FrameId CtlTooltipGetTextBody(FrameId dialog);
// The tooltip's dialog look (message boxes share it): background 28, masks
// 6, wipe 1, border 2, margins 5.
void CtlTooltipSetDialogLook(FrameId dialog);
