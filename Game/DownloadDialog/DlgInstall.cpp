/*
 * Runs the install dialog as a state machine, driven by repeated calls to Update with the file
 * client's current state. The connecting view plays the intro; then an installed game goes
 * straight on to the folder check, while any other gets the folder view first. Each change of view
 * goes through ClearControls, which deletes the old controls and nulls the raw pointers to the
 * line and the glint, so that SetLine and Intro cannot reach a deleted control. OnCommand changes
 * m_state, and the next Update acts on it; once the dialog is closed, Update returns 0.
 */
#include "Game/DownloadDialog/DlgInstall.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Install/InFolder.h"
#include "Engine/Install/InInstall.h"
#include "Game/Content/Const.h"
#include "Game/Download/DownloadTrack.h"
#include "Game/DownloadDialog/DlgFrontEnd.h"
#include "Game/DownloadDialog/DlgPictures.h"

using namespace MessageBox;

namespace IDownload {

namespace {

constexpr uint32_t TEXT_CANNOT_CONNECT = 8;
constexpr uint32_t TEXT_CHANGE = 12;
constexpr uint32_t TEXT_OK = 13;
constexpr uint32_t TEXT_CONNECTING = 15;
constexpr uint32_t TEXT_DOWNLOADING = 16;
constexpr uint32_t ID_GLINT = 1;
constexpr uint32_t ID_CHANGE = 2;
constexpr uint32_t ID_FOLDER_OK = 3;
constexpr uint32_t ID_FAILURE_OK = 4;
constexpr uint32_t ID_LINE = 5;
constexpr uint32_t INTRO_CONNECTED_MS = 750;
constexpr uint32_t INTRO_GLINT_MS = 500;
constexpr uint32_t FOLDER_WAKE_MS = 100;
constexpr uint32_t PATH_CHARS = 260;

template <typename T, typename... Args>
T* New(Args&&... args) {
    return MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, T)(static_cast<Args&&>(args)...);
}

}  // namespace

uint32_t DlgIntroBar(uint32_t ms) {
    double t = ms;
    double d = 4000;
    uint32_t count = 0;
    // Stops when the time left no longer pays for a whole step. For ms = 1, 1 * 4096 / 4000
    // truncates to 1, so one step is taken; the 0.023 ms then left give 0.
    while (count < DLG_PROGRESS_FULL && static_cast<uint64_t>(t * 4096 / d) != 0) {
        t -= d / 4096;
        d += d / 1024;
        ++count;
    }
    return count;
}

// The tracking begun here is ended by the destructor, so it spans the TrackGetProgress calls made
// in Update.
CInstallDlg::CInstallDlg() : CDlg("Velgrimmar 2", DLG_WIDTH, DLG_HEIGHT) {
    TrackBegin(0, 0);
}

CInstallDlg::~CInstallDlg() {
    TrackEnd();
}

// A value set by a test wins. Otherwise both a registry folder name and a non-empty path are
// needed; path starts zeroed, so it reads as not installed if nothing is written to it.
bool CInstallDlg::IsInstalled() const {
    if (m_installedForTest >= 0)
        return m_installedForTest != 0;
    if (!InstallGetRegistryFolder()[0])
        return false;
    wchar path[PATH_CHARS] = {};
    InstallGetPath(PATH_CHARS, path);
    return path[0] != 0;
}

// Leaves just the white pattern and the background, to which each view then adds its own controls.
void CInstallDlg::ClearControls() {
    for (uint32_t i = m_controls.Count(); i-- > 0;)
        MemDelete(m_controls[i]);
    m_controls.SetCount(0);
    m_line = nullptr;
    m_glint = nullptr;
    // A value no bar has, so that SetLine passes on the first real value, even 0, to the next line
    // control.
    m_lineValue = 0xFFFFFFFFu;
    // Ends the folder view's wake timer, which no other view starts.
    StopTimer();
    CCtl* const pattern[] = {New<CCtlPattern>(0u, Rect{0, 0, 512, 360}, DLG_WHITE_PATTERN, 4u), DlgBackground(),
                             nullptr};
    DlgAddControls(pattern);
    SetDirty();
}

void CInstallDlg::ShowConnecting() {
    ClearControls();
    m_line = New<CCtlProgressLine>(ID_LINE, Rect{80, 330, 404, 334}, DlgBgra(70, 70, 70, 255));
    CCtl* const controls[] = {New<CCtlText>(0u, Rect{60, 298, 502, 326}, DlgBgra(70, 70, 70, 255), TEXT_FLAG_LARGE,
                                            ConstGetTextEmb(TEXT_CONNECTING)),
                              m_line, nullptr};
    DlgAddControls(controls);
}

void CInstallDlg::ShowFolder() {
    ClearControls();
    // A UTF-16 unit becomes at most 3 bytes of UTF-8 (a surrogate pair gives 4 bytes for two
    // units), so 259 units and the terminator need no more than 778 of these 780 bytes.
    char folder[PATH_CHARS * 3];
    StrUtf16ToUtf8(folder, DownloadGetInstallFolder(), sizeof(folder));
    CCtl* const controls[] = {
        DlgLogo(),
        DlgPictureControl(DLG_PICTURE_BAND, Rect{0, 214, 512, 298}, true),
        New<CCtlFill>(0u, Rect{15, 230, 404, 254}, DlgBgra(200, 208, 212, 255)),
        New<CCtlFrame>(0u, Rect{15, 230, 404, 254}, DlgBgra(64, 64, 64, 255)),
        DlgPictureControl(DLG_PICTURE_FOLDER, Rect{22, 234, 38, 252}),
        New<CCtlText>(0u, Rect{42, 234, 402, 252}, DlgBgra(0, 0, 0, 255), 0u, static_cast<const char*>(folder)),
        DlgNewButton(ID_FOLDER_OK, Rect{417, 258, 496, 282}, DlgBgra(200, 208, 212, 255), DlgBgra(0, 0, 0, 255),
                        CTL_FLAG_STYLE_DEFAULT, ConstGetTextEmb(TEXT_OK)),
        DlgNewButton(ID_CHANGE, Rect{417, 230, 496, 254}, DlgBgra(200, 208, 212, 255), DlgBgra(0, 0, 0, 255), 0u,
                        ConstGetTextEmb(TEXT_CHANGE)),
        nullptr};
    DlgAddControls(controls);
    // The wait for input wakes now and then, so that an exit request is
    // seen.
    StartTimer(FOLDER_WAKE_MS);
}

// Leaves m_state to the caller: STATE_FOLDER_CHOSEN before the folder check, STATE_DOWNLOADING
// after it. The view is built anew each time, with a fresh line.
void CInstallDlg::ShowDownloading() {
    ClearControls();
    m_line = New<CCtlProgressLine>(ID_LINE, Rect{80, 330, 404, 334}, DlgBgra(70, 70, 70, 255));
    CCtl* const controls[] = {DlgLogo(),
                              New<CCtlText>(0u, Rect{60, 298, 502, 326}, DlgBgra(70, 70, 70, 255), TEXT_FLAG_LARGE,
                                            ConstGetTextEmb(TEXT_DOWNLOADING)),
                              m_line, nullptr};
    DlgAddControls(controls);
}

void CInstallDlg::ShowFailureView(uint32_t text, EState state) {
    ClearControls();
    if (state == STATE_INSTALL_FAILED) {
        CCtl* const logo[] = {DlgLogo(), nullptr};
        DlgAddControls(logo);
    }
    CCtl* const controls[] = {
        New<CCtlFill>(0u, Rect{32, 158, 480, 294}, DlgBgra(64, 64, 128, 240)),
        New<CCtlFrame>(0u, Rect{32, 158, 480, 294}, DlgBgra(0, 0, 0, 255)),
        New<CCtlText>(0u, Rect{36, 162, 458, 290}, DlgBgra(255, 255, 255, 255), TEXT_FLAG_BOLD | TEXT_FLAG_WRAP,
                      ConstGetTextEmb(text)),
        DlgNewButton(ID_FAILURE_OK, Rect{388, 258, 468, 282}, DlgBgra(200, 208, 212, 255), DlgBgra(0, 0, 0, 255),
                        CTL_FLAG_STYLE_DEFAULT, ConstGetTextEmb(TEXT_OK)),
        nullptr};
    DlgAddControls(controls);
    // Set here and not by the caller, since ShowFailure can be called in any state.
    m_state = state;
}

void CInstallDlg::ShowFailure(uint32_t text) {
    ShowFailureView(text, text == TEXT_CANNOT_CONNECT ? STATE_CONNECT_FAILED : STATE_INSTALL_FAILED);
}

void CInstallDlg::SetLine(uint32_t value) {
    // The folder and failure views have no line, so there is nothing to set. An unchanged value
    // needs no redraw.
    if (value == m_lineValue || !m_line)
        return;
    m_lineValue = value;
    m_line->SetValue(value);
    SetDirty();
}

// Three phases: the easing bar until 750 ms after the connection, then a full bar with the glint
// running for 500 ms, then true. The call that creates the glint measures 0 ms for it, so at least
// one more call follows.
bool CInstallDlg::Intro(bool connected) {
    const uint32_t now = TimeGetMs();
    if (!m_started) {
        m_started = true;
        m_startMs = now;
    }
    // Latched once, so that the 750 ms run from the first connected call and not from the latest.
    if (connected && !m_connected) {
        m_connected = true;
        m_connectedMs = now;
    }
    // Unsigned subtraction keeps the difference right when the millisecond counter wraps.
    if (!connected || now - m_connectedMs < INTRO_CONNECTED_MS) {
        SetLine(DlgIntroBar(now - m_startMs));
        return false;
    }
    if (!m_glint) {
        m_glint = New<CCtlGlint>(ID_GLINT, Rect{415, 292, 495, 356}, DlgBgra(224, 224, 224, 255),
                                 static_cast<uint8_t>(106), static_cast<uint8_t>(64));
        // The glint goes in before the logo, so that the logo lies over it.
        CCtl* const controls[] = {m_glint, DlgLogo(), nullptr};
        DlgAddControls(controls);
        m_glintMs = now;
    }
    // The position gains 1 every 2 ms and stands at 250 when the 500 ms are over.
    m_glint->SetPosition(static_cast<int32_t>((now - m_glintMs) / 2));
    SetLine(DLG_PROGRESS_FULL);
    // SetLine returns early once the bar is full, so the moving glint has to ask for its own
    // redraw.
    SetDirty();
    return now - m_glintMs >= INTRO_GLINT_MS;
}

uint32_t CInstallDlg::Update(EFileCliState state, const FcProgress& progress) {
    switch (m_state) {
        case STATE_NEW:
            ShowConnecting();
            m_state = STATE_CONNECTING;
            // The first call also handles the client's state, so a failure already known by then
            // shows at once.
            [[fallthrough]];
        case STATE_CONNECTING:
            // Values past FILECLI_STATE_READY count as failures, so the order of the enum matters
            // here and in the connected test below.
            if (state > FILECLI_STATE_READY) {
                ShowFailureView(TEXT_CANNOT_CONNECT, STATE_CONNECT_FAILED);
            } else if (Intro(state >= FILECLI_STATE_CONNECTED)) {
                if (!IsInstalled()) {
                    ShowFolder();
                    m_state = STATE_CHOOSING_FOLDER;
                } else {
                    ShowDownloading();
                    m_state = STATE_FOLDER_CHOSEN;
                }
            }
            break;
        case STATE_FOLDER_CHOSEN:
            // The check waits for the call after the choice, so DlgPump has already run with the
            // downloading view up. A refused folder leads to the choice, even for a game that
            // counted as installed.
            if (InFolderCheck(nullptr, PATH_CHARS, DownloadGetInstallFolder())) {
                ShowDownloading();
                m_state = STATE_DOWNLOADING;
            } else {
                ShowFolder();
                m_state = STATE_CHOOSING_FOLDER;
            }
            break;
        case STATE_DOWNLOADING:
            if (state > FILECLI_STATE_READY) {
                ShowFailureView(TEXT_CANNOT_CONNECT, STATE_CONNECT_FAILED);
            } else {
                TrackDisplay display{};
                TrackGetProgress(state, progress, &display);
                SetLine(display.completion);
            }
            break;
        case STATE_CLOSED: return 0;
        default: break;
    }
    // Only the folder choice waits for input; the other states must return promptly to keep their
    // bars moving.
    return DlgPump(m_state == STATE_CHOOSING_FOLDER ? 1 : 0);
}

void CInstallDlg::OnCommand(uint32_t id) {
    switch (id) {
        case ID_CHANGE: {
            wchar folder[PATH_CHARS];
            // The browser works on this copy, so the stored folder stays as it was when
            // InFolderBrowse returns false.
            StrCopy(folder, DownloadGetInstallFolder(), PATH_CHARS);
            if (InFolderBrowse(nullptr, PATH_CHARS, folder)) {
                DownloadSetInstallFolder(folder);
                ShowFolder();
            }
            break;
        }
        case ID_FOLDER_OK:
            // Outside the folder view the command is ignored, so it cannot set a later state back
            // to the folder check.
            if (m_state == STATE_CHOOSING_FOLDER) {
                ShowDownloading();
                m_state = STATE_FOLDER_CHOSEN;
            }
            break;
        case ID_FAILURE_OK: m_state = STATE_CLOSED; break;
        default: break;
    }
}

}  // namespace IDownload
