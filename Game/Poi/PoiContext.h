#pragma once
// Points of interest. The view drives it through this context; until the
// module is built, the installed context is one that does nothing.

#include "Core/Basics/Types.h"

namespace Poi {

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
    // Whether any resurrection shrine reports its usable state; the
    // built-in context knows none.
    virtual bool HasUsableResShrine() { return false; }
    // The points of interest in the module's order, with the two state
    // flags of their resurrection-shrine records.
    virtual uint32_t GetPointCount() { return 0; }
    virtual bool GetResShrineState(uint32_t index, uint32_t* pointId, bool* first, bool* second) {
        (void)index, (void)pointId, (void)first, (void)second;
        return false;
    }
};

}  // namespace Poi

Poi::IContext* PoiContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void PoiContextSet(Poi::IContext* context);
