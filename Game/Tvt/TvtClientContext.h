#pragma once
// The large-scale PvP module as the view drives it. The built-in context
// passes the frame's milliseconds and new connections on to the thread's
// module (TvtClient.h); tests install their own.

#include "Core/Basics/Types.h"

namespace Tvt {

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

}  // namespace Tvt

Tvt::IContext* TvtClientContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void TvtClientContextSet(Tvt::IContext* context);
