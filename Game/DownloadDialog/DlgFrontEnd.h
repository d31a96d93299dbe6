#pragma once
// The grey dialogs of the download front end: the error dialog, the archive
// copy and repair progress, and the update dialog of the install from disc
// with its disc prompt; and the kit that hands them to the front end.

#include "Game/DownloadDialog/DlgSplash.h"

namespace IDownload {

// (115, 115, 115) twice, then (125, 125, 125) twice.
extern const uint32_t DLG_GREY_PATTERN[4];
extern const uint32_t DLG_WHITE_PATTERN[4];

// One message pump without waiting (wait: until a message): 0 when no
// window is left or the process was asked to end.
uint32_t DlgPump(uint32_t wait);

class CErrorDlg final : public MessageBox::CDlg {
public:
    explicit CErrorDlg(const char* message);
    void OnCommand(uint32_t id) override;
    bool IsClosed() const { return m_closed; }

private:
    bool m_closed = false;
};

class CCopyDlg final : public MessageBox::CDlg, public IDownloadProgressDialog {
public:
    explicit CCopyDlg(uint64_t total);
    void SetProgress(uint64_t copied, uint64_t total) override;
    const char* GetShownText() const { return m_text; }
    uint32_t GetLineValue() const { return m_value; }

private:
    MessageBox::CCtlText* m_shadow;
    MessageBox::CCtlText* m_label;
    MessageBox::CCtlProgressLine* m_line;
    uint64_t m_total;
    uint64_t m_copied = 0;
    uint32_t m_value = 0;
    char m_text[128];
};

class CRepairDlg final : public MessageBox::CDlg, public IDownloadProgressDialog {
public:
    CRepairDlg();
    void SetProgress(uint64_t done, uint64_t total) override;
    uint32_t GetLineValue() const { return m_value; }

private:
    MessageBox::CCtlProgressLine* m_line;
    uint32_t m_value = 0;
};

class CUpdateDlg final : public MessageBox::CDlg, public IDownloadProgressDialog {
public:
    CUpdateDlg();
    // done is the percent.
    void SetProgress(uint64_t done, uint64_t total) override;
    // The disc prompt until OK or a close request (1: try again) or the end
    // of the message loop (0).
    uint32_t WaitForDisc(uint32_t disc) override;
    void OnCommand(uint32_t id) override;
    void OnInput(const InputRecord& record) override;
    uint32_t GetPercent() const { return m_percent; }
    // A test's hook, called on each pass of the disc prompt.
    void SetPromptObserver(void (*observer)(CUpdateDlg* dlg)) { m_observer = observer; }

private:
    void BuildView();

    MessageBox::CCtlProgressPercent* m_bar = nullptr;
    uint32_t m_percent = 0;
    bool m_ok = false;
    bool m_close = false;
    void (*m_observer)(CUpdateDlg* dlg) = nullptr;
};

}  // namespace IDownload

// Whether a person can see a dialog: video works and its driver is not an
// off-screen one (a test may allow those).
bool DlgCanShow();
void DlgAllowOffscreenForTest(bool allow);

// Shows the error dialog until it is closed (or the message loop ends);
// without video the text goes to the log.
void DlgShowError(const char* text);
// Hands the splash, the error dialog and the progress dialogs to the
// download front end.
void DlgInstallFrontEnd();
