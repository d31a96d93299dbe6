/*
 * Keeps the current context in one file-local slot shared by the getter and the setter, and gives
 * bug reports a base version that only logs an error with the screenshot's byte count.
 */
#include "Game/Qa/QualityAssuranceClientContext.h"

#include "Core/Common/ContextSlot.h"
#include "Core/Platform/Common/Log.h"

namespace {

TContextSlot<Qa::IContext> s_slot;

}  // namespace

void Qa::IContext::SubmitBugReport(const wchar* subject, const wchar* description, const wchar* reproductionSteps,
                                   const wchar* expectedResults, const TFArray<uint8_t>& screenshotBytes) {
    (void)subject, (void)description, (void)reproductionSteps, (void)expectedResults;
    LogPrintf(LOG_ERROR, "Qa: bug reports are not built; the report (screenshot %u bytes) was not sent",
              screenshotBytes.Count());
}

Qa::IContext* QualityAssuranceClientContext() {
    return s_slot.Get();
}

void QualityAssuranceClientContextSet(Qa::IContext* context) {
    s_slot.Set(context);
}
