#include "Engine/Install/InShell.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/FileSys.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Path.h"
#include "Engine/Install/InInstall.h"
#include "Engine/Install/InProgram.h"
#include "Engine/Install/InFolder.h"
#include "Engine/Install/InReg.h"
#include "Engine/Install/InStr.h"
#include "Kits/Registry/Registry.h"

#include <cstdlib>

namespace {

constexpr const wchar* USER_DATA_FOLDER = u"VlmDemo";
constexpr uint32_t INSTALL_TEXT_GAME_NAME = 0;
constexpr uint32_t INSTALL_TEXT_UNINSTALLED = 14;

// An absolute folder from the environment, widened; 0 when unset or relative.
uint32_t ReadAbsoluteFolder(const char* variable, wchar* buffer, uint32_t chars) {
    const char* value = getenv(variable);
    if (!value || value[0] != '/')
        return 0;
    const uint32_t written = StrUtf8ToUtf16(buffer, value, chars);
    return written + 1 < chars ? 1 : 0;
}

}  // namespace

uint32_t InstallGetUserDataPath(wchar* buffer, uint32_t chars) {
    ASSERTMSG(buffer && chars, "buffer && chars");
    if (!buffer || !chars)
        return 0;
    wchar base[PATH_MAX_CHARS];
    if (!ReadAbsoluteFolder("XDG_DATA_HOME", base, arrsize(base))) {
        wchar home[PATH_MAX_CHARS];
        if (!ReadAbsoluteFolder("HOME", home, arrsize(home))) {
            buffer[0] = 0;
            return 0;
        }
        PathAppend(base, home, u".local/share", arrsize(base));
    }
    wchar path[PATH_MAX_CHARS];
    PathAppend(path, base, USER_DATA_FOLDER, arrsize(path));
    if (StrLen(path) + 1 >= arrsize(path) || StrLen(path) + 1 > chars) {
        buffer[0] = 0;
        return 0;
    }
    StrCopy(buffer, path, chars);
    return 1;
}

uint32_t InstallGetTerritory() {
    const wchar* folder = InstallGetRegistryFolder();
    if (!folder[0])
        return 0;
    uint32_t value = 0;
    InstallReadUnsigned(folder, u"Territory", nullptr, &value);
    return value;
}

uint32_t InstallSetTerritory(uint32_t territory) {
    const wchar* folder = InstallGetRegistryFolder();
    if (!folder[0] || territory < INSTALL_TERRITORY_FIRST || territory > INSTALL_TERRITORY_LAST)
        return 0;
    // Kept in each root the install was made in; a copy that is not
    // installed keeps none.
    wchar path[PATH_MAX_CHARS];
    uint32_t scope = 0;
    if (!InstallReadString(arrsize(path), path, folder, u"Path", &scope) ||
        !PathGetFullPath(path, arrsize(path), path))
        return 0;
    uint32_t done = 0;
    for (uint32_t root : {REGISTRY_ROOT_MACHINE, REGISTRY_ROOT_USER}) {
        if (!(scope & (root == REGISTRY_ROOT_MACHINE ? INSTALL_SCOPE_MACHINE : INSTALL_SCOPE_USER)))
            continue;
        CInstallRegUnsigned cmd(0, root, folder, u"Territory", territory);
        done |= cmd.Apply() ? 1 : 0;
    }
    return done;
}

void InstallDeleteRegistryFolder(const wchar* name) {
    wchar key[260];
    StrPrintf(key, arrsize(key), u"Software\\Holbrake\\%s", name);
    InRegDeleteKey(REGISTRY_ROOT_MACHINE, key);
    InRegDeleteKey(REGISTRY_ROOT_USER, key);
}

uint32_t InstallUninstall(void* ownerWindow) {
    const wchar* folder = InstallGetRegistryFolder();
    if (!folder[0])
        return 0;
    // Every install step undone, last first, then the installer's key.
    if (!InstallUninstallCommands())
        return 0;
    InstallDeleteRegistryFolder(folder + StrLen(u"Software\\Holbrake\\"));
    wchar path[260];
    if (InstallGetPath(arrsize(path), path) && path[0]) {
        LogPrintf(LOG_ERROR, "Uninstall: the install location could not be removed");
        return 0;
    }
    InFolderShowMessage(ownerWindow, IInStrGet(INSTALL_TEXT_UNINSTALLED), IInStrGet(INSTALL_TEXT_GAME_NAME));
    return 1;
}

void InstallGetDocumentsPath(wchar* buffer, uint32_t chars) {
    ASSERTMSG(buffer && chars >= PATH_MAX_CHARS, "dstChars >= MAX_PATH");
    buffer[0] = 0;
    const std::string documents = InstallGetSpecialFolder(INSTALL_CSIDL_PERSONAL | INSTALL_CSIDL_CREATE);
    if (documents.empty())
        return;
    wchar folder[PATH_MAX_CHARS];
    if (StrUtf8ToUtf16(folder, documents.c_str(), arrsize(folder)) + 1 >= arrsize(folder))
        return;
    PathAppend(buffer, folder, IInStrGetLocalizedGameName(), chars);
}
