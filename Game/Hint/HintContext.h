#pragma once
// Hints. The view drives it through this context; until the
// module is built, the installed context is one that does nothing.

#include "Core/Basics/Types.h"

namespace Content {
class IContentDef;
}  // namespace Content

namespace Hint {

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
    // Whether the hint (a hint definition) was shown to the player, and
    // showing it; the built-in context has shown none and shows nothing.
    virtual bool IsHintShown(const Content::IContentDef* hint) {
        (void)hint;
        return false;
    }
    virtual void ShowHint(const Content::IContentDef* hint) { (void)hint; }
};

}  // namespace Hint

Hint::IContext* HintContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void HintContextSet(Hint::IContext* context);
