#pragma once
// Every layout the scene chunk ever had, and the steps that bring an old
// chunk up to the current version. The packfile re-lays a chunk into each
// following version's layout, matching fields by name and kind; the steps
// do what that cannot: renumber content kinds, track ids and static ids
// whose meaning moved, and carry over fields whose kind or name changed.
//
// Steps work on data the packfile has already checked against the layouts,
// so they need no checks of their own beyond matching old to new records.

#include "Engine/Cinema/CinSceneFile.h"

namespace Cinema {

// The declaration of the chunk's root at a version (null above the newest).
const PackTypeDef* CinSceneRootAt(uint32_t version);

// Every version with its root declaration and its upgrade step, version 0
// first.
const PackFilterVersion* CinSceneVersions();

}  // namespace Cinema
