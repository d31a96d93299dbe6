#pragma once
// The "AMSP" chunk of audio settings and script files: its filter row (the
// layouts of versions 0 to 22 and their fix-ups) and record declarations.

#include "Services/Packfile/PackFilter.h"

namespace Audio {

constexpr uint32_t AMSP_CHUNK_ID = PackChunkId("AMSP");
constexpr uint32_t AMSP_VERSION_COUNT = 23;
constexpr uint32_t AMSP_VERSION = AMSP_VERSION_COUNT - 1;

const PackFilterRow* AmspFilterRow();
const PackTypeDef* AmspRootType(uint32_t version);
// The version 22 declaration of a record type by name ("MetaSoundData"), or null.
const PackTypeDef* AmspRecordType(const char* name);

}  // namespace Audio
