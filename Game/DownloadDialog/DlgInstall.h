#pragma once
// The install dialog of the interactive download: an intro while the file
// client connects, the choice of the install folder when the game is not
// installed yet, then the download's progress; a failure view when the
// file server cannot be reached or the program cannot be installed.

#include "Game/DownloadDialog/DlgSplash.h"

namespace IDownload {

class CInstallDlg final : public MessageBox::CDlg, public IDownloadDialog {
public:
    enum EState : uint32_t {
        STATE_NEW = 0,
        STATE_CONNECTING = 1,
        STATE_CHOOSING_FOLDER = 2,
        STATE_FOLDER_CHOSEN = 3,
        STATE_DOWNLOADING = 4,
        STATE_CONNECT_FAILED = 5,
        STATE_INSTALL_FAILED = 6,
        STATE_CLOSED = 7,
    };

    CInstallDlg();
    ~CInstallDlg() override;

    uint32_t Update(EFileCliState state, const FcProgress& progress) override;
    bool IsDone() override { return m_state == STATE_DOWNLOADING; }
    void ShowFailure(uint32_t text) override;
    void Redraw() override { SetDirty(); }
    void OnCommand(uint32_t id) override;

    EState GetState() const { return m_state; }
    uint32_t GetLineValue() const { return m_lineValue; }
    bool HasGlint() const { return m_glint != nullptr; }
    // Whether the game counts as installed (test seam; default: an
    // installed path is registered).
    void SetInstalledForTest(int installed) { m_installedForTest = installed; }

private:
    void ClearControls();
    void ShowConnecting();
    void ShowFolder();
    void ShowDownloading();
    void ShowFailureView(uint32_t text, EState state);
    // The intro's bar and glint; true once it has run its course.
    bool Intro(bool connected);
    void SetLine(uint32_t value);
    bool IsInstalled() const;

    EState m_state = STATE_NEW;
    MessageBox::CCtlProgressLine* m_line = nullptr;
    MessageBox::CCtlGlint* m_glint = nullptr;
    uint32_t m_lineValue = 0xFFFFFFFFu;
    uint32_t m_startMs = 0;
    uint32_t m_connectedMs = 0;
    uint32_t m_glintMs = 0;
    bool m_started = false;
    bool m_connected = false;
    int m_installedForTest = -1;
};

// The length of the intro's easing bar (4096ths) after ms of waiting.
uint32_t DlgIntroBar(uint32_t ms);

}  // namespace IDownload
