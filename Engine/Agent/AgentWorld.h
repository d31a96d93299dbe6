#pragma once
// The agent world and map collision. The view drives it through this
// context; until the module is built, the installed one does nothing.

#include "Core/Basics/Types.h"

namespace Agent {

class IContext {
public:
    virtual ~IContext() = default;
    virtual void CollideThreadStart() {}
    virtual void CollideAdvance(float gameSeconds) { (void)gameSeconds; }
    // Makes the scene the collision scene of the current map.
    virtual void CollideScene(void* scene) { (void)scene; }
    virtual void StartMap(uint32_t mapId) { (void)mapId; }
    virtual void ReleaseCommands() {}
    // Three vectors of the controlled agent (position, facing, velocity);
    // false when there is none.
    virtual bool GetControlledAgent(float* position, float* facing, float* velocity) {
        (void)position;
        (void)facing;
        (void)velocity;
        return false;
    }
};

}  // namespace Agent

Agent::IContext* AgentWorld();
// Installs a context in place of the built-in one (null: built-in again).
void AgentWorldSet(Agent::IContext* context);
