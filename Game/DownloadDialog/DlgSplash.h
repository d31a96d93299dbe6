#pragma once
// The splash of the local-archive download: a white dialog with a percent
// bar, a status line and a files-left line, and a failure view with an OK
// button when the file server cannot be reached.

#include "Game/Download/Download.h"
#include "Game/DownloadDialog/DlgControls.h"

namespace IDownload {

constexpr uint32_t DLG_WIDTH = 512;
constexpr uint32_t DLG_HEIGHT = 360;

// (blue, green, red, alpha) as the toolkit's colour word.
constexpr uint32_t DlgBgra(uint32_t b, uint32_t g, uint32_t r, uint32_t a) {
    return a << 24 | r << 16 | g << 8 | b;
}

class CSplashDlg final : public MessageBox::CDlg, public IDownloadDialog {
public:
    enum EState : uint32_t { STATE_NEW, STATE_RUNNING, STATE_FAILED, STATE_CLOSED };

    CSplashDlg();
    ~CSplashDlg() override;

    uint32_t Update(EFileCliState state, const FcProgress& progress) override;
    bool IsDone() override { return m_state == STATE_RUNNING; }
    void ShowFailure(uint32_t text) override;
    void Redraw() override { SetDirty(); }
    void OnCommand(uint32_t id) override;

    EState GetState() const { return m_state; }
    const char* GetStatusText() const { return m_status ? m_status->GetText() : ""; }
    const char* GetFilesText() const { return m_files ? m_files->GetText() : ""; }
    uint32_t GetPercent() const { return m_percent; }

private:
    void BuildProgressView();
    void Refresh(EFileCliState state, const FcProgress& progress);

    EState m_state = STATE_NEW;
    MessageBox::CCtlProgressPercent* m_bar = nullptr;
    MessageBox::CCtlText* m_status = nullptr;
    MessageBox::CCtlText* m_files = nullptr;
    uint32_t m_lastPacked = 0xFFFFFFFFu;
    uint32_t m_lastChangeMs = 0;
    uint32_t m_startMs = 0;
    bool m_started = false;
    int32_t m_mostFiles = 0;
    uint64_t m_bytes = 0;
    uint32_t m_percent = 0;
};

// The factory for the download front end.
IDownloadDialog* DlgCreateDownloadDialog(uint32_t installMode);

}  // namespace IDownload
