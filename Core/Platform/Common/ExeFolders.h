#pragma once
// The executable's folder and the log folder, in which logs, leak reports
// and crash files are written. Both start as the executable's folder.

#include "Core/Basics/Types.h"

// Takes the executable's folder as both folders. Runs once; the other calls
// run it themselves when it has not run yet.
void ExeFoldersInit();
// Makes the folder full and creates it with every missing parent; only when
// both succeed does it become the log folder.
void ExeSetLogFolder(const wchar* folder);
void ExeGetLogFolder(wchar* dst, uint32_t dstChars);
void ExeGetFolder(wchar* dst, uint32_t dstChars);

// The program's folder among the settings folders.
constexpr const wchar* EXE_CONFIG_FOLDER_NAME = u"VlmDemo";
// The user's settings folder: $XDG_CONFIG_HOME/VlmDemo/ when the variable
// names an absolute folder, else $HOME/.config/VlmDemo/. False, with dst
// empty, when neither does or the path does not fit. Nothing is created:
// whoever writes there makes it with PATH_DIR_MODE_PRIVATE.
bool ExeGetUserConfigFolder(wchar* dst, uint32_t dstChars);
