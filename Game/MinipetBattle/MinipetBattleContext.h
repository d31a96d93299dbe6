#pragma once
// Minipet battles. The view drives it through this context; until the
// module is built, the installed context is one that does nothing.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"

namespace MinipetBattle {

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
    // The battle of the controlled character: its position and heading;
    // false when there is none.
    virtual bool GetControlledBattle(Vec3* position, float* heading) {
        (void)position, (void)heading;
        return false;
    }
};

}  // namespace MinipetBattle

MinipetBattle::IContext* MinipetBattleContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void MinipetBattleContextSet(MinipetBattle::IContext* context);
