#pragma once
// The cinematics client. The view drives it through this context; until the
// module is built, the installed context is one that does nothing.

#include "Core/Basics/Types.h"

namespace CinematicClient {

// The listener of a playing cinematic.
class ICinematicNotify {
public:
    // The cinematic no longer waits for the player.
    virtual void OnCinematicResumed() {}
    // The cinematic goes away (OnCinematicEnded when it ran to its end or
    // was skipped).
    virtual void OnCinematicGone() {}
    virtual void OnCinematicEnded() {}
    // The cinematic waits for the player to go on.
    virtual void OnCinematicWaiting() {}
    virtual void OnCinematicNotify4() {}

protected:
    ~ICinematicNotify() = default;
};

// The cinematic being played, owned by the cinematics client.
class ICinemaScene {
public:
    // Goes on (the listeners hear OnCinematicResumed).
    virtual void Resume() = 0;
    // Ends it as skipped (the listeners hear OnCinematicEnded).
    virtual void Skip() = 0;
    // The action of the button a cinematic of kind 4 shows.
    virtual void RunKindAction() = 0;
    virtual bool IsKind4() const = 0;
    virtual void AddNotify(ICinematicNotify* notify) = 0;
    virtual void RemoveNotify(ICinematicNotify* notify) = 0;
    // Whether it shows no buttons, and whether its skip button reads 86333.
    virtual bool HidesButtons() const = 0;
    virtual bool UsesAlternateSkipText() const = 0;

protected:
    ~ICinemaScene() = default;
};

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
    virtual void Play(const wchar* name) { (void)name; }
    // The cinematic being played, or null.
    virtual ICinemaScene* GetPlayingCinematic() { return nullptr; }
};

}  // namespace CinematicClient

CinematicClient::IContext* CinematicClientContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void CinematicClientContextSet(CinematicClient::IContext* context);
