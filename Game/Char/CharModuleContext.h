#pragma once
// The character module's life cycle as the view drives it. The built-in
// context carries each call to the character context (CharClient.h); the
// controlled player's input refusal and turn belong to the player record,
// which has no such operations yet, so they do nothing.

#include "Core/Basics/Types.h"

namespace CharModule {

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
    // Tells the game server that the client has loaded what it needs
    // (message 0x45).
    virtual void SendClientReady() {}
    virtual void OnLeaveGame() {}
    // Whether a controlled character exists.
    virtual bool HasControlledCharacter() { return false; }
    // Whether the controlled player refuses input now.
    virtual bool RefusesInput() { return false; }
    // Turns the controlled player toward the unit direction at the angle.
    virtual void TurnControlled(const float* direction, float angle) {
        (void)direction;
        (void)angle;
    }
};

}  // namespace CharModule

CharModule::IContext* CharModuleContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void CharModuleContextSet(CharModule::IContext* context);
