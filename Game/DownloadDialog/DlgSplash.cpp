/*
 * Runs the download splash as a small state machine that the caller drives through repeated Update
 * calls. The first call builds the controls; later ones feed the tracked progress into them and
 * pump the window's messages, and a result of 0 means the dialog is over. A file-client state
 * above READY adds the failure panel, after which progress is no longer read and the OK button
 * closes the dialog. Tracking begins in the constructor and ends in the destructor, which first
 * hands over the totals.
 */
#include "Game/DownloadDialog/DlgSplash.h"

#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Time.h"
#include "Game/Content/Const.h"
#include "Game/Download/DownloadTrack.h"
#include "Game/DownloadDialog/DlgInstall.h"
#include "Game/DownloadDialog/DlgPictures.h"
#include "Game/DownloadDialog/DlgTexts.h"

using namespace MessageBox;

namespace IDownload {

namespace {

constexpr uint32_t ID_BAR = 2;
constexpr uint32_t ID_STATUS = 3;
constexpr uint32_t ID_FILES = 4;
constexpr uint32_t ID_OK = 6;
constexpr uint32_t REFRESH_MS = 200;
constexpr uint32_t TEXT_CANNOT_CONNECT = 8;
constexpr uint32_t TEXT_OK = 13;

const uint32_t WHITE[4] = {DlgBgra(255, 255, 255, 255), DlgBgra(255, 255, 255, 255), DlgBgra(255, 255, 255, 255),
                           DlgBgra(255, 255, 255, 255)};

}  // namespace

CSplashDlg::CSplashDlg() : CDlg("Velgrimmar 2", DLG_WIDTH, DLG_HEIGHT) {
    TrackBegin(0, 0);
}

// m_startMs is set by the first Refresh, so a dialog that never got that far reports an elapsed
// time of 0.
CSplashDlg::~CSplashDlg() {
    DownloadStats stats{};
    stats.source = 0;
    stats.files = static_cast<uint32_t>(m_mostFiles);
    stats.bytes = m_bytes;
    stats.elapsedMs = m_started ? TimeGetMs() - m_startMs : 0;
    DownloadStatsSet(stats);
    TrackEnd();
}

void CSplashDlg::BuildProgressView() {
    m_bar = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, CCtlProgressPercent)(
        ID_BAR, Rect{28, 234, 484, 254}, DlgBgra(4, 17, 112, 255), DlgBgra(4, 141, 251, 255));
    m_status = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, CCtlText)(ID_STATUS, Rect{28, 254, 484, 278},
                                                                     DlgBgra(4, 17, 96, 255), TEXT_FLAG_BOLD,
                                                                     ConstGetTextEmb(DLG_TEXT_CONNECTING));
    // Shares the status line's rectangle; TEXT_FLAG_RIGHT puts this text at the other end of the
    // row.
    m_files = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, CCtlText)(
        ID_FILES, Rect{28, 254, 484, 278}, DlgBgra(4, 17, 96, 255), TEXT_FLAG_BOLD | TEXT_FLAG_RIGHT, "");
    CCtl* const controls[] = {
        MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, CCtlPattern)(0, Rect{0, 0, 512, 360}, WHITE, 4), DlgBackground(),
        m_bar, m_status, m_files, nullptr};
    DlgAddControls(controls);
}

// Adds the panel to the controls already there and leaves the progress view in place. A second
// call returns at once, so the first text stays and the panel is not added twice.
void CSplashDlg::ShowFailure(uint32_t text) {
    if (m_state == STATE_FAILED)
        return;
    CCtl* const controls[] = {
        MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, CCtlFill)(0, Rect{20, 180, 492, 340}, DlgBgra(64, 32, 192, 192)),
        MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, CCtlFrame)(0, Rect{20, 180, 492, 340}, DlgBgra(64, 32, 192, 255)),
        MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, CCtlText)(0, Rect{24, 184, 470, 334}, DlgBgra(224, 255, 255, 255),
                                                              TEXT_FLAG_BOLD | TEXT_FLAG_WRAP, ConstGetTextEmb(text)),
        DlgNewButton(ID_OK, Rect{400, 308, 484, 332}, DlgBgra(192, 224, 224, 224), DlgBgra(32, 32, 32, 32),
                     CTL_FLAG_STYLE_DEFAULT, ConstGetTextEmb(TEXT_OK)),
        nullptr};
    DlgAddControls(controls);
    m_state = STATE_FAILED;
    SetDirty();
}

void CSplashDlg::OnCommand(uint32_t id) {
    if (id == ID_OK)
        m_state = STATE_CLOSED;
}

void CSplashDlg::Refresh(EFileCliState state, const FcProgress& progress) {
    TrackDisplay display{};
    TrackGetProgress(state, progress, &display);
    const uint32_t now = TimeGetMs();
    if (!m_started) {
        m_started = true;
        m_startMs = now;
    }
    // The count left can fall, so the totals keep the highest one seen. This and the byte count
    // are taken before the early return below, so calls that skip the redraw still count.
    if (display.filesLeft > m_mostFiles)
        m_mostFiles = display.filesLeft;
    m_bytes = display.bytes;
    // Redraws when the packed value has changed and 200 ms have passed since the last redraw; 100
    // percent need not wait. A change seen after 50 ms is held back without touching m_lastPacked,
    // so a later call still finds it different. The unsigned difference stays right when the clock
    // wraps.
    if (display.packed == m_lastPacked || (now - m_lastChangeMs < REFRESH_MS && display.percent != 100))
        return;
    m_lastPacked = display.packed;
    m_lastChangeMs = now;
    m_percent = display.percent;
    m_bar->SetValue(display.percent);
    char text[256];
    DlgSplashStatusText(display.phase, display.bytes, display.rate, text, sizeof(text));
    m_status->CtlSetText(text);
    DlgSplashFilesText(display.filesLeft, text, sizeof(text));
    m_files->CtlSetText(text);
    SetDirty();
}

uint32_t CSplashDlg::Update(EFileCliState state, const FcProgress& progress) {
    switch (m_state) {
        case STATE_NEW:
            BuildProgressView();
            SetDirty();
            m_state = STATE_RUNNING;
            return 1;
        case STATE_RUNNING:
            Refresh(state, progress);
            if (state > FILECLI_STATE_READY)
                ShowFailure(TEXT_CANNOT_CONNECT);
            break;
        case STATE_CLOSED:
            return 0;
        default:
            break;
    }
    return WindowPumpMessages(0) ? 1 : 0;
}

IDownloadDialog* DlgCreateDownloadDialog(uint32_t installMode) {
    if (installMode)
        return new CInstallDlg;
    return new CSplashDlg;
}

}  // namespace IDownload
