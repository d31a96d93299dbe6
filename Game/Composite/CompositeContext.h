#pragma once
// Character composite models. The view drives the module through this
// context: the installed one loads the composite data at start, advances the
// queue each frame and shuts the module down at stop.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Game/Composite/CpsComposite.h"

namespace Composite {

class IContext {
public:
    virtual ~IContext() = default;
    virtual void Start();
    virtual void Stop();
    // The game connection came up or went away.
    virtual void OnConnect() {}
    virtual void OnDisconnect() {}
    // Per-frame advance: (game or real seconds, unscaled seconds).
    virtual void Advance(float seconds, float unscaledSeconds);
    // Per-frame advance in milliseconds.
    virtual void AdvanceMs(uint32_t ms) { (void)ms; }
    virtual void OnEnterWorld() {}
    virtual void OnLeaveGame() {}
    // A composite of the appearance, one reference for the caller; null when
    // its race has no composite data.
    virtual IComposite* CreateComposite(const CompositeAppearanceData& appearance, uint32_t kind);
    // A character's composite, of its appearance or of a race and ready-made
    // variant, with the creation flags (COMPOSITE_FLAG_*) and the queue
    // priority (COMPOSITE_PRIORITY_*); one reference for the caller, null
    // (logged) when the composite data cannot make it.
    virtual IComposite* CreateCharacterComposite(const CompositeAppearanceData& appearance, uint32_t flags,
                                                 uint32_t priority);
    virtual IComposite* CreateCompositeFromTokens(uint64_t raceToken, uint64_t variantToken, uint64_t modelToken,
                                                  uint32_t flags, uint32_t priority);
};

}  // namespace Composite

Composite::IContext* CompositeContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void CompositeContextSet(Composite::IContext* context);
