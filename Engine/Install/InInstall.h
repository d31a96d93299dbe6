#pragma once
// The installer's registry folder and the registered installation path.

#include "Core/Basics/Types.h"

// Once at start-up: sets the registry folder ("Software\Holbrake\" and the
// program name), stores the 15 installer texts and the game's GUID. Does
// nothing when the folder is already set.
void InstallInit(const char* const* texts, const Guid& gameGuid, const wchar* programName);
// The game's GUID, as InstallInit stored it.
const Guid& InstallGetGameGuid();
// The registry folder; empty before InstallInit.
const wchar* InstallGetRegistryFolder();
// The full path of the installed program file ("Path" of the per-user root,
// else of the machine root): nonzero when a path was read; otherwise an empty
// buffer. Asserts "s_registryFolder[0]".
uint32_t InstallGetPath(uint32_t chars, wchar* buffer);
