#pragma once
// The quality-assurance context: the browser panels by target, the server
// queries they make and the bug reports.

#include "Game/Qa/QaCliBrowser.h"
#include "Game/Qa/QualityAssuranceClientContext.h"

#include <map>

namespace QualityAssuranceClient {

class CContext final : public IContext {
public:
    CContext() = default;
    ~CContext() override;
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    void Advance(uint32_t elapsedMs) override;
    void OpenBugReportDialog() override;
    void SubmitBugReport(const wchar* subject, const wchar* description, const wchar* reproductionSteps,
                         const wchar* expectedResults, const TFArray<uint8_t>& screenshotBytes) override;
    void ToggleBrowser(uint32_t target) override;
    int RunMacro(const wchar* name) override;
    void RestoreBrowsers() override;
    void CloseAllBrowsers() override;

    // Queries of a browser (messages 0x83 and 0x84); the request id.
    uint32_t RequestCharacterDetails(CBrowser* browser, uint32_t agentId);
    uint32_t RequestCharacterDynamic(CBrowser* browser, uint32_t agentId);
    // The player closed the browser's panel.
    void BrowserClosed(CBrowser* browser);

    // Server answers (messages 0x1d8 and 0x1d9).
    void OnCharacterDetails(const CharacterDetails& answer);
    void OnCharacterDynamic(const CharacterDynamic& answer);

    // Read by tests.
    CBrowser* GetBrowser(uint32_t target) const;
    uint32_t GetPendingRequestCount() const { return static_cast<uint32_t>(m_requestIdToBrowserTable.size()); }

private:
    uint32_t Request(uint16_t msgId, CBrowser* browser, uint32_t agentId);
    CBrowser* TakeRequest(uint32_t requestId);
    void ForgetRequests(const CBrowser* browser);
    void SaveMask() const;

    uint32_t m_nextRequestId = 0;
    std::map<uint32_t, CBrowser*> m_browsers;
    std::map<uint32_t, CBrowser*> m_requestIdToBrowserTable;
};

// Registers the module's messages with the game protocol (once).
void QaRegisterMsgs();

}  // namespace QualityAssuranceClient

void* QualityAssuranceClientContextCreate();
void QualityAssuranceClientContextDestroy(void* context);
