#pragma once
// Minipet battles. The view drives it through this context; until the
// module is built, the installed context is one that does nothing.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"

namespace CharClient {
class ICharacter;
}

namespace MinipetBattle {

class IMinipetBattle;

// Observer of the context: a battle of the controlled character started or
// ended.
class IContextNotify {
public:
    virtual void OnBattleStarted() {}
    virtual void OnBattleEnded() {}

protected:
    ~IContextNotify() = default;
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
    // The battle of the controlled character: its position and heading;
    // false when there is none.
    virtual bool GetControlledBattle(Vec3* position, float* heading) {
        (void)position, (void)heading;
        return false;
    }
    // The battle the character, or its top master, takes part in; null
    // when none.
    virtual IMinipetBattle* FindBattleByCharacter(CharClient::ICharacter* character) {
        (void)character;
        return nullptr;
    }
    // Least form: the built-in context starts no battle and tells no one.
    virtual void AddNotify(IContextNotify* notify) { (void)notify; }
    virtual void RemoveNotify(IContextNotify* notify) { (void)notify; }
};

}  // namespace MinipetBattle

MinipetBattle::IContext* MinipetBattleContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void MinipetBattleContextSet(MinipetBattle::IContext* context);
