/*
 * Keeps at most one browser panel per target and routes server answers back to the panel that
 * asked. ToggleBrowser creates the browsers, and the open set is saved as a bit mask in a
 * preference so that RestoreBrowsers can reopen it. Each query gets a number that maps to its
 * browser until an answer takes it. Closing a browser drops its entries before deleting it, so a
 * late answer finds no dangling pointer. The startup entry at the end registers the functions that
 * create and destroy the context.
 */
#include "Game/Qa/QaCliContext.h"

#include "Core/Common/PropContext.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Game/Net/GcApi.h"
#include "Game/Pref/Pref.h"
#include "Game/Qa/QaCliBugSubmitter.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Services/Msg/MsgPack.h"

namespace QualityAssuranceClient {

namespace {

constexpr uint16_t MSG_CHARACTER_DETAILS = 0x83;
constexpr uint16_t MSG_CHARACTER_DYNAMIC = 0x84;

// Indexed by target, the same number that picks the bit in the saved mask, so reordering the names
// changes which page an already saved bit opens.
const char* const PAGE_FILES[BROWSER_TARGETS] = {"examine.html", "event.html", "macros.html"};

#pragma pack(push, 1)
// Sent as raw memory, so the packing matters: 2 + 4 + 4 = 10 bytes, where default alignment would
// put two padding bytes after msgId.
struct MsgCharacterQuery {
    uint16_t msgId;
    uint32_t requestId;
    uint32_t agentId;
};
#pragma pack(pop)

}  // namespace

const char* BrowserGetPageFile(uint32_t target) {
    return target < BROWSER_TARGETS ? PAGE_FILES[target] : nullptr;
}

// Leaves the saved mask as it is, because CloseAllBrowsers does not write it.
CContext::~CContext() {
    CloseAllBrowsers();
    CBugSubmitter::AbandonAll(PropContextGet());
}

void CContext::Advance(uint32_t) {
    for (auto& entry : m_browsers)
        entry.second->Tick();
}

void CContext::OpenBugReportDialog() {
    if (Ui::CDialogMgr* dialogs = UiGetDialogMgr())
        dialogs->OpenBugReport();
}

// Subject and description are required, while the other two texts are passed on even when null.
// With both required texts missing, the log names the subject.
void CContext::SubmitBugReport(const wchar* subject, const wchar* description, const wchar* reproductionSteps,
                               const wchar* expectedResults, const TFArray<uint8_t>& screenshotBytes) {
    if (!subject || !description) {
        LogPrintf(LOG_ERROR, "Qa: a bug report without %s is not sent", subject ? "description" : "subject");
        return;
    }
    CBugSubmitter::Start(subject, description, reproductionSteps, expectedResults, screenshotBytes.Ptr(),
                         screenshotBytes.Count());
}

void CContext::ToggleBrowser(uint32_t target) {
    if (target >= BROWSER_TARGETS) {
        LogPrintf(LOG_ERROR, "Qa: browser target %u is out of range (browserTarget < BROWSER_TARGETS)", target);
        return;
    }
    auto found = m_browsers.find(target);
    if (found != m_browsers.end()) {
        CBrowser* browser = found->second;
        m_browsers.erase(found);
        // Has to come before the delete, or the request table would keep a pointer to freed
        // memory.
        ForgetRequests(browser);
        MemDelete(browser);
    } else {
        std::u16string page;
        // Widening char by char is enough because the page names are plain ASCII.
        for (const char* c = PAGE_FILES[target]; *c; ++c)
            page.push_back(static_cast<char16_t>(*c));
        m_browsers[target] = MEM_NEW(MEM_ARENA_DEFAULT, 128, CBrowser)(this, page.c_str());
    }
    SaveMask();
}

// The map is ordered by target, so the lowest open target that accepts the macro wins and later
// ones are not asked.
int CContext::RunMacro(const wchar* name) {
    for (auto& entry : m_browsers)
        if (entry.second->RunMacro(name))
            return 1;
    return 0;
}

// Expects the saved targets to be closed, since toggling an open one would close it.
void CContext::RestoreBrowsers() {
    // Read once up front because each toggle rewrites the preference: with 0b101 saved, opening
    // target 0 stores 0b001, and a fresh read would lose target 2.
    const uint32_t mask = PrefGetValue(PREF_VALUE_QUALITY_ASSURANCE_BROWSERS);
    for (uint32_t target = 0; target < BROWSER_TARGETS; ++target)
        if ((mask >> target) & 1)
            ToggleBrowser(target);
}

// Both tables are emptied before the first delete, so a lookup made during a browser's destruction
// finds nothing. The mask is not saved, which keeps the set for the next restore.
void CContext::CloseAllBrowsers() {
    std::map<uint32_t, CBrowser*> browsers;
    browsers.swap(m_browsers);
    m_requestIdToBrowserTable.clear();
    for (auto& entry : browsers)
        MemDelete(entry.second);
}

uint32_t CContext::Request(uint16_t msgId, CBrowser* browser, uint32_t agentId) {
    const uint32_t requestId = m_nextRequestId++;
    // Recorded even without a connection; such an entry stays until its browser closes.
    m_requestIdToBrowserTable[requestId] = browser;
    if (MsgConn* conn = GcApiGetGameConn()) {
        const MsgCharacterQuery msg{msgId, requestId, agentId};
        MsgSendRaw(conn, sizeof(msg), &msg);
    }
    return requestId;
}

uint32_t CContext::RequestCharacterDetails(CBrowser* browser, uint32_t agentId) {
    return Request(MSG_CHARACTER_DETAILS, browser, agentId);
}

uint32_t CContext::RequestCharacterDynamic(CBrowser* browser, uint32_t agentId) {
    return Request(MSG_CHARACTER_DYNAMIC, browser, agentId);
}

// Deletes the browser, so the caller must not use the pointer afterwards. One that is not in the
// table is only logged, never deleted.
void CContext::BrowserClosed(CBrowser* browser) {
    ForgetRequests(browser);
    for (auto entry = m_browsers.begin(); entry != m_browsers.end(); ++entry) {
        if (entry->second != browser)
            continue;
        m_browsers.erase(entry);
        MemDelete(browser);
        SaveMask();
        return;
    }
    LogPrintf(LOG_ERROR, "Qa: a closed browser is not in the table (browserTarget != BROWSER_TARGETS)");
}

// Removes the entry as it hands out the browser, so a repeated or unknown number yields null and
// the answer is dropped.
CBrowser* CContext::TakeRequest(uint32_t requestId) {
    auto found = m_requestIdToBrowserTable.find(requestId);
    if (found == m_requestIdToBrowserTable.end())
        return nullptr;
    CBrowser* browser = found->second;
    m_requestIdToBrowserTable.erase(found);
    return browser;
}

void CContext::OnCharacterDetails(const CharacterDetails& answer) {
    if (CBrowser* browser = TakeRequest(answer.requestId))
        browser->OnCharacterDetails(answer);
}

void CContext::OnCharacterDynamic(const CharacterDynamic& answer) {
    if (CBrowser* browser = TakeRequest(answer.requestId))
        browser->OnCharacterDynamic(answer);
}

CBrowser* CContext::GetBrowser(uint32_t target) const {
    auto found = m_browsers.find(target);
    return found == m_browsers.end() ? nullptr : found->second;
}

void CContext::ForgetRequests(const CBrowser* browser) {
    std::erase_if(m_requestIdToBrowserTable, [browser](const auto& entry) { return entry.second == browser; });
}

// Targets 0 and 2 open give 0b101. The shift stays in range because ToggleBrowser admits only keys
// below BROWSER_TARGETS.
void CContext::SaveMask() const {
    uint32_t mask = 0;
    for (const auto& entry : m_browsers)
        mask |= 1u << entry.first;
    PrefSetValue(PREF_VALUE_QUALITY_ASSURANCE_BROWSERS, mask);
}

namespace {

StartupExitFn Startup() {
    PropSetCreateFunc(PROP_SLOT_QUALITY_ASSURANCE_CLIENT, QualityAssuranceClientContextCreate);
    PropSetDestroyFunc(PROP_SLOT_QUALITY_ASSURANCE_CLIENT, QualityAssuranceClientContextDestroy);
    QaRegisterMsgs();
    return nullptr;
}

STARTUP_INIT(STARTUP_GAME_QA, "Game.Qa.Context", Startup);

}  // namespace

}  // namespace QualityAssuranceClient

void* QualityAssuranceClientContextCreate() {
    // Converted to IContext before it becomes a void pointer; the destroy function must cast back
    // through that same type.
    return static_cast<QualityAssuranceClient::IContext*>(
        MEM_NEW(MEM_ARENA_DEFAULT, 128, QualityAssuranceClient::CContext)());
}

void QualityAssuranceClientContextDestroy(void* context) {
    MemDelete(static_cast<QualityAssuranceClient::CContext*>(static_cast<QualityAssuranceClient::IContext*>(context)));
}
