#pragma once
// Missions and maps. The view drives it through this context; until the
// module is built, the installed context is one that does nothing.

#include "Core/Basics/Types.h"

namespace Mission {

class IContext {
public:
    virtual ~IContext() = default;
    virtual void Start() {}
    virtual void Stop() {}
    // The game connection came up or went away.
    virtual void OnConnect() {}
    virtual void OnDisconnect() {}
    // Per-frame advance: (game or real seconds, unscaled seconds).
    virtual void Advance(float seconds, float unscaledSeconds) {
        (void)seconds;
        (void)unscaledSeconds;
    }
    // Per-frame advance in milliseconds.
    virtual void AdvanceMs(uint32_t ms) { (void)ms; }
    virtual void OnEnterWorld() {}
    virtual void OnLeaveGame() {}
    virtual bool IsPlayerConnected() { return false; }
    virtual void Leave() {}
    virtual void Travel(uint32_t mapId) { (void)mapId; }
    // The last map of the account; 0 when none.
    virtual uint32_t GetLastMap() { return 0; }
    virtual uint32_t GetCurrentMap() { return 0; }
    virtual bool IsLoadScreen() { return false; }
    // The saved join record (archive file 11).
    virtual bool JoinRecordMatches() { return false; }
    virtual void JoinRecordDelete() {}
    // The account name stored at log-in (64 units).
    virtual void SetAccountName(const wchar* name) { (void)name; }
    virtual const wchar* GetAccountName() { return u""; }
    virtual void OnAccountLoggedIn() {}
    // The current map's definition sets up its sky.
    virtual void SetupSky() {}
    virtual void TakeTravel(const void* record, const wchar* mapName, const void* instance) { (void)record; (void)mapName; (void)instance; }
    // The id of the map's own agent.
    virtual uint32_t GetMapAgentId() { return 0; }
    // The redirect queue: waiting in it, and the redirect ready.
    virtual bool IsInRedirectQueue() { return false; }
    virtual bool IsRedirectReady() { return false; }
};

}  // namespace Mission

// Observer of the redirect queue.
class IMissionClientNotify {
public:
    virtual void OnRedirectQueued() {}
    virtual void OnRedirectReady() {}

protected:
    ~IMissionClientNotify() = default;
};

Mission::IContext* MissionContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void MissionContextSet(Mission::IContext* context);

// Whether the player is connected to a map.
bool MissionIsPlayerConnected();
bool MissionIsInRedirectQueue();
bool MissionIsRedirectReady();
// The observers of the redirect queue, each at most once; the module tells
// them in registration order.
void MissionClientAddNotify(IMissionClientNotify* notify);
void MissionClientRemoveNotify(IMissionClientNotify* notify);
void MissionClientNotifyRedirectQueued();
void MissionClientNotifyRedirectReady();
