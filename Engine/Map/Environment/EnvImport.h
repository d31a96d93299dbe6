#pragma once
// The environment chunk ('env') into the environments of a context, and the
// strip step that drops the tool-only names from a client map's copy.

#include "Core/Basics/Types.h"

namespace NPackFile {
class CPackFile;
}

namespace NMap::IEnv {

class CEnvContext;

// True when every environment imported. Bad content fails the import with
// an Error log line; the process goes on.
bool EnvDataImport(CEnvContext* context, NPackFile::CPackFile* packfile);
// Copies the chunk into the target without the cloud layer, sky card and
// environment names; 0 when the source has no environment chunk.
uint32_t EnvDataStrip(NPackFile::CPackFile* source, NPackFile::CPackFile* target);

}  // namespace NMap::IEnv
