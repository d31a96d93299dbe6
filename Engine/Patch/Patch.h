#pragma once
// The self-patch: a new program image is written beside the program under a
// temporary name (".tmp", else ".000" to ".999") and started with this
// process's arguments; the temporary copy, on its start, copies itself over
// the program and starts it; the program, on its start, clears the stale
// copies. A lock shared by every process of this user ("HB-Mutex-OsPatch-"
// and the program id) keeps an old and a new process from overlapping.
//
// A downloaded image is written or started only when its detached Ed25519
// signature verifies against the public key of the settings.

#include "Core/Basics/Types.h"

#include <string>
#include <vector>

constexpr uint32_t PATCH_SIGNATURE_BYTES = 64;
constexpr uint32_t PATCH_PUBLIC_KEY_BYTES = 32;
constexpr uint32_t PATCH_WRITE_WAIT_MS = 2000;
constexpr uint32_t PATCH_NUMBERED_NAMES = 1000;
constexpr uint32_t PATCH_STALE_NAMES = 100;

void PatchSetProgramId(uint32_t programId);
// The key as 64 hexadecimal digits; false (and no key) for anything else.
bool PatchSetPublicKeyHex(const char* hex);
bool PatchHasPublicKey();
// Whether the signature is the key's over the whole image.
bool PatchVerifyImage(const void* data, uint32_t size, const void* signature, uint32_t signatureBytes);

void PatchLock();
void PatchLockWrapper();
void PatchUnlock();
uint32_t PatchStartup();
// Writes a signed image (size not 0) to a temporary name beside path (or
// this program) and starts it; with size 0 starts path itself. 0, logged,
// when the image is not signed by the key, cannot be written or cannot be
// started; the lock is then released.
uint32_t PatchWriteAndLaunch(const void* data, uint32_t size, const wchar* path, uint32_t extra,
                             const void* signature, uint32_t signatureBytes);
uint32_t PatchLaunch(const wchar* path, uint32_t extra);
uint32_t PatchWriteFile(const wchar* path, const void* bytes, uint32_t size, uint32_t waitMs);
uint32_t PatchReadFile(const wchar* path, std::vector<uint8_t>* buffer);
// Nothing: files keep the default permissions (no group or world write).
void PatchSetOpenDacl(const wchar* path);

// The program's path (default: this executable), the arguments passed on
// at a relaunch (default: this process's, without its name) and the lock
// folder (default: this user's private folder).
void PatchSetProgramPath(const wchar* path);
void PatchSetArguments(const wchar* arguments);
void PatchSetLockFolder(const char* folder);
// Paths between the program's 16-bit text and the system's UTF-8.
std::string PatchPathToUtf8(const wchar* path);
std::u16string PatchPathFromUtf8(const char* path);
// A temporary copy's name: ".tmp" or a three-digit number.
bool PatchIsTemporaryName(const wchar* path);
