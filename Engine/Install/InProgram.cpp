#include "Engine/Install/InProgram.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/FileSys.h"
#include "Core/Platform/Common/Path.h"
#include "Engine/Install/InInstall.h"
#include "Engine/Install/InReg.h"
#include "Engine/Install/InStr.h"
#include "Engine/Patch/Patch.h"
#include "Kits/Registry/Registry.h"

#include <cstdio>
#include <unistd.h>

namespace {

constexpr uint32_t PATH_CHARS = 260;
const char16_t* const UNINSTALL_KEY = u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Velgrimmar 2 Demo";

std::string Folder(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string ProgramPath() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return std::string();
    path[length] = 0;
    return path;
}

void AddValue(CInstallCmdList* list, uint32_t flags, uint32_t root, const std::u16string& key,
              const std::u16string& name, const std::u16string& value) {
    list->push_back(std::make_unique<CInstallRegString>(flags, root, key, name, value));
}

}  // namespace

uint32_t InstallReadString(uint32_t chars, wchar* buffer, const wchar* keyPath, const wchar* valueName,
                           uint32_t* scopeFound) {
    ASSERTMSG(InstallGetRegistryFolder()[0], "s_registryFolder[0]");
    if (scopeFound)
        *scopeFound = 0;
    if (RegistryReadString(REGISTRY_ROOT_USER, keyPath, valueName, chars, buffer) && buffer[0]) {
        if (scopeFound)
            *scopeFound = INSTALL_SCOPE_USER;
        return 1;
    }
    if (RegistryReadString(REGISTRY_ROOT_MACHINE, keyPath, valueName, chars, buffer) && buffer[0]) {
        if (scopeFound)
            *scopeFound = INSTALL_SCOPE_MACHINE;
        return 1;
    }
    return 0;
}

uint32_t InstallReadUnsigned(const wchar* keyPath, const wchar* valueName, uint32_t* scopeFound, uint32_t* number) {
    ASSERTMSG(InstallGetRegistryFolder()[0], "s_registryFolder[0]");
    if (scopeFound)
        *scopeFound = 0;
    *number = 0;
    for (uint32_t root : {REGISTRY_ROOT_USER, REGISTRY_ROOT_MACHINE}) {
        InRegKey* key = InRegOpenKey(root, keyPath, 0);
        const uint32_t found = InRegReadUnsigned(key, valueName, number);
        InRegCloseKey(key);
        if (found) {
            if (scopeFound)
                *scopeFound = root == REGISTRY_ROOT_USER ? INSTALL_SCOPE_USER : INSTALL_SCOPE_MACHINE;
            return 1;
        }
    }
    return 0;
}

void InstallGetSourceDisc(wchar* buffer, uint32_t chars) {
    InstallReadString(chars, buffer, InstallGetRegistryFolder(), u"CD", nullptr);
}

void InstallSetChapter(uint32_t chapter) {
    wchar path[PATH_CHARS];
    uint32_t scope = 0;
    if (!InstallReadString(PATH_CHARS, path, InstallGetRegistryFolder(), u"Path", &scope) ||
        !PathGetFullPath(path, PATH_CHARS, path))
        return;
    char name[32];
    snprintf(name, sizeof(name), "Chapter %u", chapter);
    const std::u16string value = PatchPathFromUtf8(name);
    for (uint32_t root : {REGISTRY_ROOT_MACHINE, REGISTRY_ROOT_USER}) {
        const uint32_t bit = root == REGISTRY_ROOT_MACHINE ? INSTALL_SCOPE_MACHINE : INSTALL_SCOPE_USER;
        if (scope & bit) {
            CInstallRegString cmd(0, root, InstallGetRegistryFolder(), value, u"1");
            cmd.Apply();
        }
    }
}

void InstallBuildCommands(CInstallCmdList* list, const std::string& programPath, const std::string& writePath,
                          const void* data, uint32_t bytes) {
    const std::u16string folder = InstallGetRegistryFolder();
    const std::u16string program = PatchPathFromUtf8(programPath.c_str());
    const std::u16string source = PatchPathFromUtf8(ProgramPath().c_str());
    list->push_back(std::make_unique<CInstallDir>(0, Folder(programPath)));
    list->push_back(std::make_unique<CInstallWriteFile>(0, writePath, data, bytes, 0755));
    AddValue(list, INSTALL_CMD_MACHINE, REGISTRY_ROOT_MACHINE, folder, u"Path", program);
    AddValue(list, INSTALL_CMD_USER, REGISTRY_ROOT_USER, folder, u"Path", program);
    AddValue(list, INSTALL_CMD_MACHINE, REGISTRY_ROOT_MACHINE, folder, u"Src", source);
    AddValue(list, INSTALL_CMD_USER, REGISTRY_ROOT_USER, folder, u"Src", source);
    InstallBuildGameExplorer(programPath, list, INSTALL_BEFORE_VISTA);
    InstallBuildUrlProtocol(programPath, list);
    if (INSTALL_BEFORE_VISTA)
        InstallBuildShortcuts(programPath, list);
    const std::u16string uninstall = u"\"" + program + u"\" -uninstall";
    const wchar* name = IInStrGetLocalizedGameName();
    AddValue(list, INSTALL_CMD_MACHINE, REGISTRY_ROOT_MACHINE, UNINSTALL_KEY, u"DisplayName", name);
    AddValue(list, INSTALL_CMD_USER, REGISTRY_ROOT_USER, UNINSTALL_KEY, u"DisplayName", name);
    AddValue(list, INSTALL_CMD_MACHINE, REGISTRY_ROOT_MACHINE, UNINSTALL_KEY, u"UninstallString", uninstall);
    AddValue(list, INSTALL_CMD_USER, REGISTRY_ROOT_USER, UNINSTALL_KEY, u"UninstallString", uninstall);
    // An uninstall's list: the archive, the temporary program and the logs
    // beside the program go with it.
    if (!data) {
        // The program's own folder and name are literal, not wildcards.
        list->push_back(
            std::make_unique<CInstallMarkFile>(0, InstallGlobLiteral(InstallWithExtension(programPath, ".dat"))));
        list->push_back(
            std::make_unique<CInstallMarkFile>(0, InstallGlobLiteral(InstallWithExtension(programPath, ".tmp"))));
        list->push_back(std::make_unique<CInstallMarkFile>(0, InstallGlobLiteral(Folder(programPath)) + "/*.log"));
    }
}

uint32_t InstallProgram(const void* data, uint32_t size, const wchar* target, uint32_t extra, const void* signature,
                        uint32_t signatureBytes) {
    // Checked before anything is written as a program.
    if (!PatchVerifyImage(data, size, signature, signatureBytes))
        return 0;
    const std::string targetPath = PatchPathToUtf8(target);
    const std::string self = ProgramPath();
    const std::string writePath =
        StrCmpI(self.c_str(), targetPath.c_str()) == 0 ? targetPath : targetPath + ".tmp";
    CInstallCmdList list;
    InstallBuildCommands(&list, targetPath, writePath, data, size);
    if (!InstallRunCommands(&list))
        return 0;
    const std::u16string written = PatchPathFromUtf8(writePath.c_str());
    return PatchWriteAndLaunch(nullptr, 0, written.c_str(), extra, nullptr, 0);
}

uint32_t InstallUninstallCommands() {
    wchar path[PATH_CHARS];
    uint32_t scope = 0;
    if (!InstallReadString(PATH_CHARS, path, InstallGetRegistryFolder(), u"Path", &scope))
        return 0;
    const std::string program = PatchPathToUtf8(path);
    CInstallCmdList list;
    InstallBuildCommands(&list, program, program, nullptr, 0);
    InstallUndoCommands(list.size() - 1, &list, scope);
    return 1;
}

uint32_t InstallVerifyAccess() {
    CInstallCmdList list;
    InstallBuildUrlProtocol(ProgramPath(), &list);
    if (!InstallRunCommands(&list))
        LogPrintf(LOG_ERROR, "Install: the URL protocol could not be registered");
    return 1;
}
