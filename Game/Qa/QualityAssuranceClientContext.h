#pragma once
// Quality assurance: the bug report and the developer browser panels. The
// context lives in module slot 43.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Core/Common/PropContext.h"

namespace QualityAssuranceClient {

// Browser targets: 0 "examine.html", 1 "event.html", 2 "macros.html".
constexpr uint32_t BROWSER_TARGETS = 3;

class IContext {
public:
    virtual ~IContext() = default;
    // Once per frame; the elapsed time is not used.
    virtual void Advance(uint32_t elapsedMs) = 0;
    virtual void OpenBugReportDialog() = 0;
    // Sends a bug report and uploads its screenshot (no bytes for none).
    virtual void SubmitBugReport(const wchar* subject, const wchar* description, const wchar* reproductionSteps,
                                 const wchar* expectedResults, const TFArray<uint8_t>& screenshotBytes) = 0;
    // Opens the target's browser or closes it; the open set is remembered.
    virtual void ToggleBrowser(uint32_t target) = 0;
    // 1 when an open browser has the macro.
    virtual int RunMacro(const wchar* name) = 0;
    // Opens the browsers that were open when they were last saved.
    virtual void RestoreBrowsers() = 0;
    // Closes every browser and leaves the remembered set alone.
    virtual void CloseAllBrowsers() = 0;
};

// The context in use when the thread has no module table: it opens and
// sends nothing. Tests derive their fakes from it.
class CIdleContext : public IContext {
public:
    void Advance(uint32_t) override {}
    void OpenBugReportDialog() override {}
    void SubmitBugReport(const wchar*, const wchar*, const wchar*, const wchar*, const TFArray<uint8_t>&) override {}
    void ToggleBrowser(uint32_t) override {}
    int RunMacro(const wchar*) override { return 0; }
    void RestoreBrowsers() override {}
    void CloseAllBrowsers() override {}
};

}  // namespace QualityAssuranceClient

namespace QualityAssuranceClient {
inline IContext* s_contextOverride = nullptr;
}  // namespace QualityAssuranceClient

// The context of the thread's module table; without one, the idle context.
// Inline, so that modules below this one reach the slot without linking it.
inline QualityAssuranceClient::IContext* QualityAssuranceClientContext() {
    static QualityAssuranceClient::CIdleContext s_idle;
    if (QualityAssuranceClient::s_contextOverride)
        return QualityAssuranceClient::s_contextOverride;
    PropContext* prop = PropContextGet();
    void* slot = prop ? prop->slot[PROP_SLOT_QUALITY_ASSURANCE_CLIENT] : nullptr;
    return slot ? static_cast<QualityAssuranceClient::IContext*>(slot) : &s_idle;
}
// Installs a context in place of the slot's (null: the slot's again).
inline void QualityAssuranceClientContextSet(QualityAssuranceClient::IContext* context) {
    QualityAssuranceClient::s_contextOverride = context;
}
