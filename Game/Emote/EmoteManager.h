#pragma once
// The process-wide emote table behind every emote context.

#include "Core/Basics/Types.h"
#include "Game/Emote/EmoteFilter.h"

constexpr uint32_t EMOTE_FILE_ID_INTERACTIVE = 75046;
constexpr uint32_t EMOTE_FILE_ID = 75045;
constexpr uint32_t EMOTE_ANIM_VERSION = 2;

namespace NPackFile {
class CPackFile;
}  // namespace NPackFile

// Loads the table from the emote file of the current context once; true
// when it is loaded. Any thread.
bool EmoteTableLoad();
// Takes the table from a packfile (a reference is added) unless one is
// loaded; true when a table is loaded afterwards.
bool EmoteTableLoadPackFile(NPackFile::CPackFile* packfile);
bool EmoteTableIsLoaded();
const PackEmoteTimingV2* EmoteTableFind(uint64_t token, uint32_t modelFileId);
// Drops the table (process end and tests).
void EmoteTableUnload();
