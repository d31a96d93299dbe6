#pragma once
// The game's dialog control and message boxes as the root frame uses them.
// Until the dialog control is built a dialog is a frame holding its page,
// and a message box an empty frame that its owner closes.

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
