#pragma once
// The combat buffs. The view drives it through this context; until the
// module is built, the installed context is one that does nothing.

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
    // The server's buff messages, as they arrive (source 0: none).
    virtual void ActivateBuff(AgentId target, uint32_t buffId) {
        (void)target;
        (void)buffId;
    }
    virtual void AddBuff(AgentId target, AgentId source, uint32_t skillId, uint32_t buffId, uint32_t value,
                         uint8_t count, uint8_t active) {
        (void)target;
        (void)source;
        (void)skillId;
        (void)buffId;
        (void)value;
        (void)count;
        (void)active;
    }
    virtual void RemoveBuff(AgentId target, AgentId source, uint32_t buffId) {
        (void)target;
        (void)source;
        (void)buffId;
    }
};

}  // namespace CombatBuff

CombatBuff::IContext* CombatBuffContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void CombatBuffContextSet(CombatBuff::IContext* context);
