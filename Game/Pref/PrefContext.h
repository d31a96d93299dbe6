#pragma once
// The preference context: keeps the store's preferences and other modules'
// preference chunks in three preference files, one per location (account:
// the account configuration data on the server; character: handed to the
// character module; local: the local archive's file id 3). A change is
// saved a few seconds after it was made.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Game/Pref/Pref.h"

struct EventInfo;

// The local preference file's id in the local archive.
constexpr uint32_t PREF_LOCAL_FILE_ID = 3;

class IPrefContext {
public:
    // Reads the local file and tells PrefLoad (2, packfile), keeping the
    // packfile for Start.
    virtual void LoadLocal() = 0;
    // Registers with the character module and tells PrefLoad (2, packfile)
    // again, then lets the packfile go.
    virtual void Start() = 0;
    // Saves the local location at once and drops pending account and
    // character saves.
    virtual void Shutdown() = 0;
    virtual void Unused3() = 0;
    virtual void Unused4() = 0;
    // Takes the account configuration data (unless in demo mode) and tells
    // PrefLoad (0, packfile or null).
    virtual void LoadAccount() = 0;
    virtual void Unused6() = 0;
    virtual void RegisterNotify(IPrefNotify* notify) = 0;
    virtual void UnregisterNotify(IPrefNotify* notify) = 0;
    // Saves the location within delayMs; an earlier pending save is kept.
    virtual void SetDirty(uint32_t location, uint32_t delayMs) = 0;

protected:
    ~IPrefContext() = default;
};

// The process's preference context, made on first use.
IPrefContext* PrefContext();
// The exit handler: destroys the context.
void PrefContextDestroy();

// The due time (TimeGetMs) of the location's pending save; 0 when none.
uint32_t PrefContextGetDueTime(uint32_t location);
// The save timer's handler: saves the location named by the timer data.
void PrefContextSaveTimerProc(const EventInfo* info, const void* data);

// The timers the context schedules its saves with; by default the client
// event context's (EventTimerCreate, EventTimerDestroy). Tests replace them.
using PrefTimerCreateFn = void (*)(uint32_t location, float seconds);
using PrefTimerDestroyFn = void (*)(uint32_t location);
void PrefContextSetTimerHooks(PrefTimerCreateFn create, PrefTimerDestroyFn destroy);

// Reads and writes the local preferences at this disk path instead of the
// local archive's file id 3 (null: the archive again). For tests.
void PrefContextSetLocalPath(const wchar* path);
