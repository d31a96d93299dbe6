#pragma once
// The choice offered when the program runs from somewhere other than its
// installed copy: run the installed copy, reinstall here, or uninstall.

#include "Game/DownloadDialog/DlgSplash.h"

namespace IDownload {

class COptionDlg final : public MessageBox::CDlg {
public:
    // hideRun leaves out the choice to run the installed copy.
    COptionDlg(const char* installedPath, bool hideRun);
    void OnCommand(uint32_t id) override;
    int32_t GetChoice() const { return m_choice; }

private:
    int32_t m_choice = -1;
};

}  // namespace IDownload

// The option dialog's answers.
enum EDownloadOptionChoice : uint32_t {
    DOWNLOAD_CHOICE_RUN_INSTALLED = 0,
    DOWNLOAD_CHOICE_CONTINUE = 1,
    DOWNLOAD_CHOICE_UNINSTALL = 2,
    DOWNLOAD_CHOICE_CANCEL = 3,
};

// Shows the option dialog until a choice is made: 0 run the installed copy,
// 1 reinstall, 2 uninstall, 3 the window was closed.
uint32_t DownloadRunOptionDialog(const wchar* installedPath, uint32_t hideRun);
