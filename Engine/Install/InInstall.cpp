#include "Engine/Install/InInstall.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/FileSys.h"
#include "Core/Platform/Common/Path.h"
#include "Engine/Install/InProgram.h"
#include "Engine/Install/InStr.h"
#include "Kits/Registry/Registry.h"

namespace {

wchar s_registryFolder[PATH_MAX_CHARS];
Guid s_gameGuid;

}  // namespace

void InstallInit(const char* const* texts, const Guid& gameGuid, const wchar* programName) {
    if (s_registryFolder[0])
        return;
    StrPrintf(s_registryFolder, arrsize(s_registryFolder), u"Software\\Holbrake\\%s", programName);
    IInStrInit(texts);
    s_gameGuid = gameGuid;
}

const Guid& InstallGetGameGuid() {
    return s_gameGuid;
}

const wchar* InstallGetRegistryFolder() {
    return s_registryFolder;
}

uint32_t InstallGetPath(uint32_t chars, wchar* buffer) {
    ASSERTMSG(s_registryFolder[0], "s_registryFolder[0]");
    ASSERTMSG(buffer, "buffer");
    ASSERTMSG(chars, "chars");
    wchar path[PATH_MAX_CHARS];
    if (!InstallReadString(arrsize(path), path, s_registryFolder, u"Path", nullptr) ||
        !PathGetFullPath(path, arrsize(path), path)) {
        buffer[0] = 0;
        return 0;
    }
    StrCopy(buffer, path, chars);
    return 1;
}
