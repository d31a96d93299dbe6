#pragma once
// The game's dialog control and message boxes as the root frame uses them,
// and the game's standard button, edit box and text tooltip. Until the
// dialog control is built a dialog is a frame holding its page and keeps no
// look, a message box an empty frame that its owner closes, the standard
// button and the edit box take the engine controls' plain look, and a text
// tooltip is an empty child that shows nothing.

#include "Engine/Frame/Frame.h"

// The dialog frame, child childCode of parent, with its page made from the
// page styles, proc and parameter. Returns the dialog's id.
FrameId CtlDialogCreate(FrameId parent, uint32_t frameStyles, int32_t childCode, uint32_t pageStyles,
                        FrameProc pageProc, FrameParam pageParam);
// When the parent has a child of that code, toggles it (CtlDialogToggleWipe)
// and returns it; otherwise CtlDialogCreate.
FrameId CtlDialogCreateOrToggle(FrameId parent, uint32_t frameStyles, int32_t childCode, uint32_t pageStyles,
                                FrameProc pageProc, FrameParam pageParam);
// Shows a hidden dialog, hides a shown one.
void CtlDialogToggleWipe(FrameId dialog);
// The page of a dialog.
FrameId CtlDialogGetPage(FrameId dialog);

// A message box with both buttons: its first button notifies the parent
// with 3, its second with 5.
FrameId CtlMessageBoxCreate3(FrameId parent, uint32_t styles, int32_t childCode, const wchar* message,
                             const wchar* firstButton, const wchar* secondButton);

// The look of a dialog; not kept by the dialog built so far.
void CtlDialogSetBackgroundBase(FrameId dialog, uint32_t type);
void CtlDialogSetBackgroundMask(FrameId dialog, uint32_t type);
void CtlDialogSetBackgroundMask2(FrameId dialog, uint32_t type);
void CtlDialogSetBackgroundWipe(FrameId dialog, uint32_t type);
void CtlDialogSetBorder(FrameId dialog, uint32_t type);

// The standard button (frame styles 0x230 a push button, 0x430 a check
// box): the engine button; the create parameter is its coded label.
int32_t CtlBtnStandardProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
// The game's edit box: the engine's single-line edit control.
int32_t CtlEditBoxProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
// A dialog of the standard look (frame styles 0x40), as tooltips open.
FrameId CtlDialogCreateDefault(FrameId parent, int32_t childCode, uint32_t pageStyles, FrameProc pageProc,
                               FrameParam pageParam);
// The standard text tooltip of a frame, its child childCode, with a coded
// title and body. Returns the tooltip's frame.
FrameId CtlTooltipCreateText(FrameId parent, int32_t childCode, const wchar* title, const wchar* body,
                             uint32_t pageStyles);
