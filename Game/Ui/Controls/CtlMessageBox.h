#pragma once
// The game's message boxes: the frame system's message box control as the
// page of a dialog control, so that a box wipes in and out like every game
// window. A button press reaches the creator as the dialog's notification
// 3, 5 or 7; without CTL_MESSAGE_BOX_STYLE_STAY_OPEN the box then closes.

#include "Engine/Controls/CtlMessageBox.h"

// The game's message box page.
int32_t CtlMessageBoxSkinProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// Message-box styles lie within 0x1FF00 and carry no button bit: each
// function chooses its buttons. Texts are coded texts. Each returns the
// dialog frame.
FrameId CtlMessageBoxCreate1(FrameId parent, uint32_t messageBoxStyles, int32_t childCode, const wchar* message,
                             const wchar* button);
FrameId CtlMessageBoxCreate2(FrameId parent, uint32_t messageBoxStyles, int32_t childCode, const wchar* message,
                             const wchar* button);
FrameId CtlMessageBoxCreate3(FrameId parent, uint32_t messageBoxStyles, int32_t childCode, const wchar* message,
                             const wchar* firstButton, const wchar* secondButton);
