#pragma once
// The agent view: how agents look and sound. The view drives it through this context; until the
// module is built, the installed context is one that does nothing.

#include "Core/Basics/Types.h"

namespace AgentView {

class IAvAgent;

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
    // Operation 2: the loads requested during the load phase.
    virtual uint32_t GetLoadsRequested() { return 0; }
    // Operation 3: the loads done.
    virtual uint32_t GetLoadsDone() { return 0; }
    // The view object the camera follows (normally the player's character),
    // and that of the locally controlled character; null when none.
    virtual IAvAgent* GetViewpointAv() { return nullptr; }
    virtual IAvAgent* GetControlledCharacterAv() { return nullptr; }
};

}  // namespace AgentView

AgentView::IContext* AgentViewContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void AgentViewContextSet(AgentView::IContext* context);
