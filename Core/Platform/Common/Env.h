#pragma once
// The process environment: module path, variables, user and computer name,
// current and temporary folders, GUIDs. Paths and names are 16-bit text;
// buffer sizes are in characters. Getters store an empty string on failure.

#include "Core/Basics/Types.h"

// Full path of the executable; returns the length written.
uint32_t ExeGetModulePath(uint32_t bufferChars, wchar* buffer);
// The value's length, or the size needed (with terminator) when the buffer
// is too small (then the buffer is empty); 0 for a missing variable.
uint32_t EnvGetVariable(const wchar* name, uint32_t bufferChars, wchar* buffer);
// 1 on success, 0 on failure.
int EnvGetUserName(uint32_t bufferChars, wchar* buffer);
int EnvGetComputerName(uint32_t bufferChars, wchar* buffer);
// Logs an Error line and leaves an empty string when it fails or does not fit.
void EnvGetCurrentDirectory(uint32_t bufferChars, wchar* buffer);
// 1 when the current directory was changed.
int EnvSetCurrentDirectory(const wchar* path);
// The user's temporary folder, ending in a separator.
void PathGetTempFolder(uint32_t chars, wchar* dest);
// The full path of name resolved against directory; 0 and an empty buffer
// when directory cannot be made current. Changes the process's current
// directory for the duration of the call: start-up use only.
int PathGetFullPathFrom(const wchar* name, uint32_t bufferChars, wchar* buffer, const wchar* directory);
int EnvIsVistaOrLater();
// Fills bytes with the system's cryptographic random bytes; false (with the
// buffer zeroed) when the system cannot give them all.
bool EnvRandomFill(void* buffer, uint32_t bytes);
// Mixes length random bytes into buffer (each byte XORed with one from the
// system), so that entropy already there is kept. False, with the buffer
// unchanged and an Error line, when the system cannot give them.
bool SysRandomBytes(uint32_t length, void* buffer);

// A random (version 4) GUID; 1 on success, else a zero GUID and 0.
int GuidCreate(Guid* guid);
