#pragma once
// The installer's operations over its commands: the full install list,
// installing a downloaded (signed) program, uninstalling, and the values
// of the settings store it keeps (with the root each was found in).

#include "Core/Basics/Types.h"
#include "Engine/Install/InCmd.h"

#include <string>

// Roots a reader found a value in.
constexpr uint32_t INSTALL_SCOPE_MACHINE = 1;
constexpr uint32_t INSTALL_SCOPE_USER = 2;

// Per-user root first; the machine root when the value is empty or
// missing there.
uint32_t InstallReadString(uint32_t chars, wchar* buffer, const wchar* keyPath, const wchar* valueName,
                           uint32_t* scopeFound);
// A number: per-user root first, then the machine root; 0 when missing.
uint32_t InstallReadUnsigned(const wchar* keyPath, const wchar* valueName, uint32_t* scopeFound, uint32_t* number);
// The install disc's folder ("CD"); empty when none.
void InstallGetSourceDisc(wchar* buffer, uint32_t chars);
// Records disc chapter n as installed in every root "Path" was found in.
void InstallSetChapter(uint32_t chapter);

// The full list for program path P written at W (data may be null: an
// uninstall's list).
void InstallBuildCommands(CInstallCmdList* list, const std::string& programPath, const std::string& writePath,
                          const void* data, uint32_t bytes);
// Installs a signed image at target and starts it; 1 when installed and
// started. Nothing is written when the signature does not verify.
uint32_t InstallProgram(const void* data, uint32_t size, const wchar* target, uint32_t extra, const void* signature,
                        uint32_t signatureBytes);
// Registers the URL protocol for this program on every start; 1 when the
// program may run (this system has no game access check).
uint32_t InstallVerifyAccess();
// Undoes the whole install list of the registered program.
uint32_t InstallUninstallCommands();
