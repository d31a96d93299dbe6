/*
 * Builds the error, copy, repair and install-from-disc windows and registers the functions that
 * create them with the download front end. A constructor fills its window with heap-allocated
 * controls and keeps pointers to those that change later. Progress calls come from the code doing
 * the work, so they update the controls, redraw and pump messages once before returning. The error
 * dialog and the disc prompt instead run their own loops, polling flags that the command and input
 * handlers set. DlgCanShow gates the factories and the error dialog, so callers must expect a null
 * dialog where nobody could see one.
 */
#include "Game/DownloadDialog/DlgFrontEnd.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Thread.h"
#include "Engine/Event/Event.h"
#include "Engine/Install/InFolderDialog.h"
#include "Game/DownloadDialog/DlgPictures.h"
#include "Game/Content/Const.h"
#include "Kits/Window/InputRecord.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace MessageBox;

namespace IDownload {

// Columns repeat every four pixels: x = 0 and 1 get 115, x = 2 and 3 get 125, x = 4 starts again.
// The extern declaration in the header gives these const arrays external linkage.
const uint32_t DLG_GREY_PATTERN[4] = {DlgBgra(115, 115, 115, 255), DlgBgra(115, 115, 115, 255),
                                      DlgBgra(125, 125, 125, 255), DlgBgra(125, 125, 125, 255)};
const uint32_t DLG_WHITE_PATTERN[4] = {DlgBgra(255, 255, 255, 255), DlgBgra(255, 255, 255, 255),
                                       DlgBgra(255, 255, 255, 255), DlgBgra(255, 255, 255, 255)};

namespace {

constexpr uint32_t TEXT_OK = 13;
constexpr uint32_t TEXT_REPAIRING = 7;
constexpr uint32_t TEXT_INSTALLING_ARCHIVE = 24;
constexpr uint32_t TEXT_INSERT_DISC = 25;
constexpr uint32_t TEXT_VIRUS_SCANNER = 26;
// Ids need to be distinct only among the controls of one dialog: the copy line and an OK button
// share 1, but no view holds both.
constexpr uint32_t ID_LINE = 1;
constexpr uint32_t ID_OK = 1;
constexpr uint32_t ID_PERCENT = 2;
constexpr uint32_t ID_COPY_SHADOW = 2;
constexpr uint32_t ID_COPY_TEXT = 3;
// DlgPump(0) does not wait for a message, so the polling loops sleep this long per pass instead of
// spinning.
constexpr uint32_t PUMP_SLEEP_MS = 10;

// Controls must come from MEM_NEW because WaitForDisc releases them with MemDelete. The cast
// forwards each argument with its value category.
template <typename T, typename... Args>
T* New(Args&&... args) {
    return MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, T)(static_cast<Args&&>(args)...);
}

// The count is fixed at 4, so colors must point to at least four entries.
CCtl* Pattern(const Rect& rect, const uint32_t* colors) {
    return New<CCtlPattern>(0u, rect, colors, 4u);
}

// The panel of the error views: a translucent fill with a black frame.
void AddPanel(std::vector<CCtl*>* controls) {
    controls->push_back(New<CCtlFill>(0u, Rect{32, 158, 480, 294}, DlgBgra(64, 64, 128, 240)));
    controls->push_back(New<CCtlFrame>(0u, Rect{32, 158, 480, 294}, DlgBgra(0, 0, 0, 255)));
}

// Takes the list by value so that it can append the null that ends the array for DlgAddControls.
// Controls are added to those already in the dialog, not exchanged for them.
void Add(CDlg* dlg, std::vector<CCtl*> controls) {
    controls.push_back(nullptr);
    dlg->DlgAddControls(controls.data());
}

}  // namespace

// An exit request is tested first and returns 0 without pumping.
uint32_t DlgPump(uint32_t wait) {
    if (EventIsExitRequested())
        return 0;
    return WindowPumpMessages(wait) ? 1 : 0;
}

//============================================================================
// Error
//============================================================================

CErrorDlg::CErrorDlg(const char* message) : CDlg("Velgrimmar 2", DLG_WIDTH, DLG_HEIGHT) {
    std::vector<CCtl*> controls = {Pattern(Rect{0, 0, 512, 360}, DLG_GREY_PATTERN), DlgBackground()};
    AddPanel(&controls);
    controls.push_back(New<CCtlText>(0u, Rect{36, 162, 476, 290}, DlgBgra(255, 255, 255, 255),
                                     TEXT_FLAG_BOLD | TEXT_FLAG_WRAP, message));
    controls.push_back(DlgNewButton(ID_OK, Rect{388, 258, 468, 282}, DlgBgra(200, 208, 212, 255),
                                    DlgBgra(0, 0, 0, 255), CTL_FLAG_STYLE_DEFAULT, ConstGetTextEmb(TEXT_OK)));
    Add(this, controls);
}

// Only sets a flag; the loop in DlgShowError sees it on its next test and leaves.
void CErrorDlg::OnCommand(uint32_t id) {
    if (id == ID_OK)
        m_closed = true;
}

//============================================================================
// Archive copy and repair
//============================================================================

CCopyDlg::CCopyDlg(uint64_t total) : CDlg("Velgrimmar 2", DLG_WIDTH, DLG_HEIGHT), m_total(total) {
    // The text is formatted before the two controls below receive m_text.
    snprintf(m_text, sizeof(m_text), "Copying DAT file - %.2f%%", 0.0);
    // The shadow lies one pixel right of and below the label and is added before it, so the label
    // is painted over it.
    m_shadow = New<CCtlText>(ID_COPY_SHADOW, Rect{81, 299, 405, 327}, DlgBgra(0, 0, 0, 255), TEXT_FLAG_LARGE,
                             static_cast<const char*>(m_text));
    m_label = New<CCtlText>(ID_COPY_TEXT, Rect{80, 298, 404, 326}, DlgBgra(0, 192, 192, 255), TEXT_FLAG_LARGE,
                            static_cast<const char*>(m_text));
    m_line = New<CCtlProgressLine>(ID_LINE, Rect{80, 330, 404, 334}, DlgBgra(70, 70, 70, 255));
    Add(this, {Pattern(Rect{0, 0, 512, 360}, DLG_GREY_PATTERN), DlgBackground(), m_shadow, m_label, m_line});
}

// A zero total keeps the one from the constructor or an earlier call. The line runs from 0 to
// 4096: 512 of 1024 bytes gives 2048 and "50.00%", while 0 of 0 counts as complete.
void CCopyDlg::SetProgress(uint64_t copied, uint64_t total) {
    m_copied = copied;
    if (total)
        m_total = total;
    m_value = DownloadFraction(m_copied, m_total);
    m_line->SetValue(m_value);
    snprintf(m_text, sizeof(m_text), "Copying DAT file - %.2f%%", DownloadCopyPercent(m_copied, m_total));
    m_shadow->CtlSetText(m_text);
    m_label->CtlSetText(m_text);
    SetDirty();
    Redraw();
    DlgPump(0);
}

CRepairDlg::CRepairDlg() : CDlg("Velgrimmar 2", DLG_WIDTH, DLG_HEIGHT) {
    m_line = New<CCtlProgressLine>(ID_LINE, Rect{80, 330, 404, 334}, DlgBgra(70, 70, 70, 255));
    Add(this, {Pattern(Rect{0, 0, 512, 360}, DLG_GREY_PATTERN), DlgBackground(),
               New<CCtlText>(0u, Rect{80, 298, 404, 326}, DlgBgra(70, 70, 70, 255), TEXT_FLAG_LARGE,
                             ConstGetTextEmb(TEXT_REPAIRING)),
               m_line});
}

// Unlike the copy dialog, a zero total is passed straight on: 0 of 0 gives a full line (4096), 5
// of 0 an empty one, 1 of 4 gives 1024.
void CRepairDlg::SetProgress(uint64_t done, uint64_t total) {
    m_value = DownloadFraction(done, total);
    m_line->SetValue(m_value);
    SetDirty();
    Redraw();
    DlgPump(0);
}

//============================================================================
// Install from disc
//============================================================================

CUpdateDlg::CUpdateDlg() : CDlg("Velgrimmar 2", DLG_WIDTH, DLG_HEIGHT) {
    BuildView();
}

// Also called after a disc prompt, when the old controls are gone, so the new bar takes its value
// from m_percent. At 50 the bar has 452 pixels inside its frame and ends at 28 + 2 + 226 = 256.
void CUpdateDlg::BuildView() {
    m_bar = New<CCtlProgressPercent>(ID_PERCENT, Rect{28, 254, 484, 278}, DlgBgra(70, 70, 70, 255),
                                     DlgBgra(224, 224, 224, 255));
    m_bar->SetValue(m_percent);
    Add(this, {Pattern(Rect{0, 0, 512, 360}, DLG_GREY_PATTERN), DlgBackground(),
               New<CCtlText>(0u, Rect{28, 234, 484, 254}, DlgBgra(224, 224, 224, 255), TEXT_FLAG_BOLD,
                             ConstGetTextEmb(TEXT_INSTALLING_ARCHIVE)),
               m_bar,
               New<CCtlText>(0u, Rect{56, 310, 484, 350}, DlgBgra(224, 224, 224, 255),
                             TEXT_FLAG_BOLD | TEXT_FLAG_WRAP, ConstGetTextEmb(TEXT_VIRUS_SCANNER))});
}

void CUpdateDlg::SetProgress(uint64_t done, uint64_t) {
    // Clamped before narrowing, so a large 64-bit value cannot wrap to a small percent; 140
    // becomes 100.
    m_percent = done > 100 ? 100u : static_cast<uint32_t>(done);
    if (m_bar)
        m_bar->SetValue(m_percent);
    SetDirty();
    Redraw();
    DlgPump(0);
}

void CUpdateDlg::OnCommand(uint32_t id) {
    if (id == ID_OK)
        m_ok = true;
}

// The close flag is read only by WaitForDisc, which clears it on entry, so Escape pressed outside
// a prompt has no later effect.
void CUpdateDlg::OnInput(const InputRecord& record) {
    // Escape asks to close, as the window's close button does.
    if (record.type == INPUT_EVENT_KEY_DOWN && record.a == INPUT_KEY_ESCAPE)
        m_close = true;
    CDlg::OnInput(record);
}

// Lays three controls over the lower part of the update view, polls until answered, then rebuilds
// the view whatever the result.
uint32_t CUpdateDlg::WaitForDisc(uint32_t disc) {
    char prompt[128];
    // The text itself is the format string and must take one unsigned argument, the disc number.
    snprintf(prompt, sizeof(prompt), ConstGetTextEmb(TEXT_INSERT_DISC), disc);
    Add(this, {Pattern(Rect{0, 230, 512, 360}, DLG_GREY_PATTERN),
               New<CCtlText>(0u, Rect{28, 250, 484, 300}, DlgBgra(224, 224, 224, 255),
                             TEXT_FLAG_LARGE | TEXT_FLAG_WRAP, static_cast<const char*>(prompt)),
               DlgNewButton(ID_OK, Rect{350, 308, 484, 332}, DlgBgra(70, 70, 70, 255), DlgBgra(224, 224, 224, 255),
                            CTL_FLAG_STYLE_DEFAULT, ConstGetTextEmb(TEXT_OK))});
    SetDirty();
    // Clears answers left from before this prompt, which would otherwise end it on the first pass.
    m_ok = false;
    m_close = false;
    // Only a window that existed at the start can count as closed. Without this, a prompt begun
    // after the window had gone would answer "try again" at once, every time; now it ends with 0
    // through the pump.
    const bool hadWindow = GetWindow() != 0;
    uint32_t result = 0;
    for (;;) {
        if (m_observer)
            m_observer(this);
        // A window closed by its close button counts as "try again".
        if (hadWindow && !GetWindow())
            m_close = true;
        if (m_ok || m_close) {
            m_close = false;
            result = 1;
            break;
        }
        if (!DlgPump(0))
            break;
        ThreadSleep(PUMP_SLEEP_MS);
    }
    // The view's controls go along with the prompt's, since both are in the same list. The list
    // must be emptied and m_bar cleared before BuildView, which appends, or deleted controls would
    // stay reachable.
    for (uint32_t i = m_controls.Count(); i-- > 0;)
        MemDelete(m_controls[i]);
    m_controls.SetCount(0);
    m_bar = nullptr;
    BuildView();
    SetDirty();
    return result;
}

//============================================================================
// The kit
//============================================================================

namespace {

bool s_allowOffscreen = false;

// Returns null for an unknown kind as well as when no dialog can be shown. Nothing here keeps the
// pointer.
IDownloadProgressDialog* CreateProgress(uint32_t kind, uint64_t total) {
    if (!DlgCanShow())
        return nullptr;
    switch (kind) {
        case DOWNLOAD_PROGRESS_COPY: return new CCopyDlg(total);
        case DOWNLOAD_PROGRESS_REPAIR: return new CRepairDlg;
        case DOWNLOAD_PROGRESS_UPDATE: return new CUpdateDlg;
        default: return nullptr;
    }
}

IDownloadDialog* CreateDownloadDialog(uint32_t installMode) {
    if (!DlgCanShow())
        return nullptr;
    return DlgCreateDownloadDialog(installMode);
}

}  // namespace

}  // namespace IDownload

// The environment is read on every call. The test switch lifts only the driver check; video must
// still be available.
bool DlgCanShow() {
    const char* driver = getenv("SDL_VIDEODRIVER");
    if (!IDownload::s_allowOffscreen && driver && (!strcmp(driver, "offscreen") || !strcmp(driver, "dummy")))
        return false;
    return WindowVideoAvailable();
}

void DlgAllowOffscreenForTest(bool allow) {
    IDownload::s_allowOffscreen = allow;
}

// Logs before the visibility check, so the message is recorded even when no dialog appears. Blocks
// until OK is pressed or the pump returns 0; null text is treated as empty.
void DlgShowError(const char* text) {
    LogPrintf(LOG_ERROR, "%s", text ? text : "");
    if (!DlgCanShow())
        return;
    IDownload::CErrorDlg dlg(text ? text : "");
    while (!dlg.IsClosed() && IDownload::DlgPump(0))
        ThreadSleep(IDownload::PUMP_SLEEP_MS);
}

// The dialog functions are merely registered here; whether a dialog can be shown is decided later,
// when one is requested.
void DlgInstallFrontEnd() {
    InFolderDialogInstall();
    DownloadSetDialogFactory(IDownload::CreateDownloadDialog);
    DownloadSetErrorDialog(DlgShowError);
    DownloadSetProgressFactory(IDownload::CreateProgress);
}
