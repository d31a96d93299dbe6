#pragma once
// The combat buffs' module context: the view drives its life through it and
// the buff messages reach the combatants through it.

#include "Core/Basics/Types.h"
#include "Engine/Agent/AgentTypes.h"

namespace CombatBuff {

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
    // The server's buff messages, as they arrive (source 0: none); the
    // built-in context applies them to the target's buff manager.
    virtual void ActivateBuff(AgentId target, uint32_t buffId);
    virtual void AddBuff(AgentId target, AgentId source, uint32_t skillId, uint32_t buffId, uint32_t value,
                         uint8_t count, uint8_t active);
    virtual void RemoveBuff(AgentId target, AgentId source, uint32_t buffId);
};

}  // namespace CombatBuff

CombatBuff::IContext* CombatBuffContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void CombatBuffContextSet(CombatBuff::IContext* context);
