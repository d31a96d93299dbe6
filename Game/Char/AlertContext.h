#pragma once
// The alert module as the view drives it. The built-in context is the alert
// store itself (Alert.h); tests install their own.

#include "Core/Basics/Types.h"

namespace Alert {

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
};

}  // namespace Alert

Alert::IContext* AlertContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void AlertContextSet(Alert::IContext* context);
