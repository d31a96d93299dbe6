#pragma once
// Process-level services: the guard that keeps one instance of a program
// window per title, opening a document or address with the user's default
// program, and the build number and program id for the Sts transport.

#include "Core/Basics/Types.h"

// The guard is a lock file and a socket in a folder only this user can
// reach: $XDG_RUNTIME_DIR when it is a private folder of this user, else
// "VlmDemo-<uid>" (mode 0700, checked to be ours) in the temporary folder.
// Returns 0 when this process may go on as the only instance; it then holds
// the guard for its lifetime and answers other instances' requests to raise
// its window. Returns 1 when another instance holds the title; notFound is
// then 0 when that instance raised its window and 1 when it did not within
// 60 seconds or the guard cannot be made. When the holder ends while this
// process waits, this process takes the guard over and gets 0.
int InstanceGuardAcquire(const char* title, int* notFound);
// The folder of this user's locks that no one else may enter
// ($XDG_RUNTIME_DIR, else one made under the temporary folder); false when
// none can be had.
bool InstanceGetPrivateFolder(char* folder, uint32_t chars);

// Raises the window with the title; nonzero when one was found and brought
// to the front. Called on the guard's own thread when another instance
// asks; without a handler no window is found.
using InstanceGuardRaiseFn = int (*)(const char* title);
void InstanceGuardSetRaiseHandler(InstanceGuardRaiseFn handler);
InstanceGuardRaiseFn InstanceGuardGetRaiseHandler();

// Opens a file or an address with the user's default program; nonzero when
// the opener was started. A target beginning with '-' is refused.
int ShellOpen(const char* target);
int ShellOpen(const wchar* target);

uint32_t StsBuildId();
uint32_t StsProgramId();

// Test seams: how long a second instance waits (60,000 ms); the folder in
// which the fallback folder is made ("/tmp", null restores it); dropping
// every guard this process holds.
void InstanceGuardSetWaitForTest(uint32_t ms);
void InstanceGuardSetFallbackBaseForTest(const char* folder);
void InstanceGuardResetForTest();
