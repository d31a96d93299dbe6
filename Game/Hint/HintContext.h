#pragma once
// Hints: short tips for new players, each a hint definition of the content
// named by its data id (the hint id, also its bit in the account's
// hint-status bits). The context decides whether a tip may be shown,
// remembers completion through the account manager, owns the hint kinds
// that watch for their moment and tells the hint display what to show and
// close. It lives in module slot 28. Client thread only.

#include "Core/Basics/Types.h"
#include "Core/Common/PropContext.h"

namespace HintClient {

constexpr uint32_t HINT_STATE_RUNNING = 0;
constexpr uint32_t HINT_STATE_PAUSED = 2;
constexpr uint32_t HINT_STATE_NOT_STARTED = 3;

class IHintContextNotify {
public:
    // A tip is due.
    virtual void OnHintShow(uint32_t hintId) { (void)hintId; }
    // A tip was completed or closed.
    virtual void OnHintClose(uint32_t hintId) { (void)hintId; }
    // The context is going away; the observer removes itself.
    virtual void OnHintContextDestroy() {}

protected:
    ~IHintContextNotify() = default;
};

class IContext {
public:
    virtual bool CanShowHint(uint32_t hintId) = 0;
    // Unless keep is set the completion is reported first.
    virtual void CloseHint(uint32_t hintId, bool keep) = 0;
    virtual void CompleteHint(uint32_t hintId) = 0;
    virtual void ResetHints() = 0;
    virtual void OnHintStatusReceived() = 0;
    virtual bool IsHintComplete(uint32_t hintId) = 0;
    virtual bool IsHintPaused() = 0;
    virtual void PersistHintComplete(uint32_t hintId) = 0;
    virtual void OnHintStatusCleared() = 0;
    virtual void ResumeHints() = 0;
    virtual void PauseHints() = 0;
    virtual void ShowHint(uint32_t hintId) = 0;
    virtual void AddNotify(IHintContextNotify* notify) = 0;
    virtual void RemoveNotify(IHintContextNotify* notify) = 0;
    virtual void OnMailDialogOpened() = 0;
    virtual void OnMapTravelUsed() = 0;
    virtual void OnStoryMarkerFocus(bool focused) = 0;
    virtual void OnAgentTargeted() = 0;
    virtual void OnTvtScoreTimerUrgent(bool urgent) = 0;
    virtual void OnTvtScoreOpened() = 0;
    virtual void OnTvtSupplyShown() = 0;
    virtual void OnWeaponSetsShown() = 0;
    virtual void Advance(float seconds) = 0;

protected:
    ~IContext() = default;
};

// Test seam of HintClientContext: a context in place of the slot's.
inline IContext* s_contextOverride = nullptr;

}  // namespace HintClient

// The hint context of the thread's module table (slot 28), or null.
inline HintClient::IContext* HintClientContext() {
    if (HintClient::s_contextOverride)
        return HintClient::s_contextOverride;
    PropContext* prop = PropContextGet();
    return prop ? static_cast<HintClient::IContext*>(prop->slot[PROP_SLOT_HINT_CLIENT]) : nullptr;
}
// Installs a context in place of the slot's (null: the slot's again).
inline void HintClientContextSet(HintClient::IContext* context) {
    HintClient::s_contextOverride = context;
}

void* HintClientContextCreate();
void HintClientContextDestroy(void* context);
