#pragma once
// What start-up asks of the installer beyond the install path: the
// user-data folder, the shell registration, the installed territory and
// the uninstaller.

#include "Core/Basics/Types.h"

// Territories are 1 to 7; anything else reads as not installed.
constexpr uint32_t INSTALL_TERRITORY_FIRST = 1;
constexpr uint32_t INSTALL_TERRITORY_LAST = 7;

// The user-data folder: "VlmDemo" under $XDG_DATA_HOME, else under
// $HOME/.local/share. 1 and the full path (no trailing separator); 0 and an
// empty buffer when neither variable gives an absolute folder or the path
// does not fit.
uint32_t InstallGetUserDataPath(wchar* buffer, uint32_t chars);

// The user's documents folder (created when missing) joined with the
// localized game name; empty when there is none. Asserts a buffer of at
// least 260 characters ("dstChars >= MAX_PATH").
void InstallGetDocumentsPath(wchar* buffer, uint32_t chars);

// The installed territory (registry value "Territory" of the installer's
// folder, per-user root first, then the machine root); 0 when none or
// unreadable.
uint32_t InstallGetTerritory();
// Stores the territory in every root the install path was found in; 1 on
// success. Values outside 1 to 7, or a copy that is not installed, store
// nothing.
uint32_t InstallSetTerritory(uint32_t territory);

// The uninstaller: undoes every install step of the registered program,
// last first, and deletes the installer's key; then shows installer text 14
// ("Uninstall Successful") captioned by text 0. 1 when no install location
// is left registered; nothing is done (0) when none was registered, and a
// location left registered is logged, not reported as a success.
uint32_t InstallUninstall(void* ownerWindow);
// Deletes "Software\Holbrake\<name>" in the machine and the user root.
void InstallDeleteRegistryFolder(const wchar* name);
