#pragma once
// Quality assurance. The view drives it through this context; until the
// module is built, the installed context is one that does nothing.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"

namespace Qa {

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
    // Sends a bug report and uploads its screenshot (empty for none). The
    // built-in context sends nothing and logs that it did not.
    virtual void SubmitBugReport(const wchar* subject, const wchar* description, const wchar* reproductionSteps,
                                 const wchar* expectedResults, const TFArray<uint8_t>& screenshotBytes);
};

}  // namespace Qa

Qa::IContext* QualityAssuranceClientContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void QualityAssuranceClientContextSet(Qa::IContext* context);
