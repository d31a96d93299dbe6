#pragma once
// The install folder dialog drawn by the window kit: the location field, the
// folder tree (expand, collapse, select) and the OK and Cancel buttons, driving
// InFolder::CDialog; and the message box of the folder test.

#include "Core/Basics/Types.h"

class CWindow;
namespace InFolder {
class CDialog;
}

// Runs the dialog modally: 1 for OK, 0 for Cancel (or a closed window), -1
// when no window can be shown.
int32_t InFolderDialogRun(InFolder::CDialog* dialog);
// A message box with the text, the caption and an OK button; returns once it
// is closed (Enter, Escape, the button or the close box).
void InFolderDialogShowMessage(void* ownerWindow, const char* text, const char* caption);
// Installs both with InFolderSetDialogKit.
void InFolderDialogInstall();

// Test seams: called with each dialog and message window once it is built,
// before its loop runs; and a tree root in place of the dialog's (null: the
// dialog's own).
void InFolderDialogSetOpenNotify(void (*notify)(CWindow* window, uint32_t isMessage));
void InFolderDialogSetTestRoot(const wchar* root);
