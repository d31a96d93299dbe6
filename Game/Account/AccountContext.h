#pragma once
// The account module as the view drives it. The built-in context empties
// the account table when the view leaves the game; tests install their own.

#include "Core/Basics/Types.h"

namespace Account {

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
    virtual void OnEnterWorld() {}
    virtual void OnLeaveGame() {}
};

}  // namespace Account

Account::IContext* AccountContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void AccountContextSet(Account::IContext* context);
