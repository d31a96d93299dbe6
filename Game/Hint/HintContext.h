#pragma once
// Hints. The view drives it through this context; until the
// module is built, the installed context is one that does nothing.

#include "Core/Basics/Types.h"

namespace Content {
class IContentDef;
}  // namespace Content

namespace HintClient {

// What the hint module tells the HUD; hints are named by the data id of
// their hint definition.
class IHintContextNotify {
public:
    virtual void OnShowHint(uint32_t hint) = 0;
    virtual void OnHideHint(uint32_t hint) = 0;
    virtual void OnHintContextShutdown() = 0;

protected:
    ~IHintContextNotify() = default;
};

}  // namespace HintClient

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
    // The HUD's side; the built-in context announces no hints.
    virtual void AddNotify(HintClient::IHintContextNotify* notify) { (void)notify; }
    virtual void RemoveNotify(HintClient::IHintContextNotify* notify) { (void)notify; }
    // Withdraws a hint (unless silent, recorded as done first); the
    // listeners hear OnHideHint before this returns.
    virtual void DismissHint(uint32_t hint, bool silent) {
        (void)hint;
        (void)silent;
    }
    virtual void MarkHintDone(uint32_t hint) { (void)hint; }
    // A hint is on screen from Begin to End.
    virtual void BeginHintDisplay() {}
    virtual void EndHintDisplay() {}
    // The mail window was opened (the mail hint follows it).
    virtual void MailDialogOpened() {}
};

}  // namespace Hint

Hint::IContext* HintContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void HintContextSet(Hint::IContext* context);
