/*
 * Shows the choice between running the installed copy, reinstalling and uninstalling, and returns
 * the answer as a number. The constructor lays out the texts and choices, OnCommand turns a
 * clicked control's id into m_choice, and DownloadRunOptionDialog pumps the dialog until m_choice
 * is no longer negative or the pump reports the end. The ids 1 to 3 and the values of
 * EDownloadOptionChoice depend on each other.
 */
#include "Game/DownloadDialog/DlgOption.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Content/Const.h"
#include "Game/DownloadDialog/DlgFrontEnd.h"
#include "Game/DownloadDialog/DlgPictures.h"

using namespace MessageBox;

namespace IDownload {

namespace {

constexpr uint32_t TEXT_HEADER = 0;
constexpr uint32_t TEXT_INSTALLED = 1;
constexpr uint32_t TEXT_RUN = 3;
constexpr uint32_t TEXT_REINSTALL = 4;
constexpr uint32_t TEXT_UNINSTALL = 5;

const uint32_t WHITE[4] = {DlgBgra(255, 255, 255, 255), DlgBgra(255, 255, 255, 255), DlgBgra(255, 255, 255, 255),
                           DlgBgra(255, 255, 255, 255)};

CCtl* Text(const Rect& rect, uint32_t text) {
    return MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, CCtlText)(0, rect, DlgBgra(70, 70, 70, 255), TEXT_FLAG_MEDIUM,
                                                                 ConstGetTextEmb(text));
}

CCtl* Choice(uint32_t id, const Rect& rect, uint32_t text) {
    return MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, CCtlTextButton)(id, rect, DlgBgra(70, 70, 70, 255),
                                                                       DlgBgra(224, 224, 224, 255), TEXT_FLAG_MEDIUM,
                                                                       ConstGetTextEmb(text));
}

}  // namespace

COptionDlg::COptionDlg(const char* installedPath, bool hideRun) : CDlg("Velgrimmar 2", DLG_WIDTH, DLG_HEIGHT) {
    std::vector<CCtl*> controls = {
        MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, CCtlPattern)(0, Rect{0, 0, 512, 360}, WHITE, 4),
        DlgBackground(),
        MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, CCtlFill)(0, Rect{54, 204, 466, 228}, DlgBgra(136, 144, 148, 255)),
        MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, CCtlFrame)(0, Rect{54, 204, 466, 228}, DlgBgra(64, 64, 64, 255)),
        DlgPictureControl(DLG_PICTURE_FOLDER, Rect{61, 208, 77, 224}),
        MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, CCtlText)(0, Rect{81, 208, 464, 226}, DlgBgra(0, 0, 0, 255), 0,
                                                              installedPath),
        Text(Rect{54, 180, 502, 204}, TEXT_HEADER),
    };
    // Rows are 24 high. Without the run choice, the text on the installed copy moves down from 240
    // to 264 into the free row, so no gap is left above the reinstall choice.
    if (hideRun) {
        controls.push_back(Text(Rect{54, 264, 502, 288}, TEXT_INSTALLED));
    } else {
        controls.push_back(Text(Rect{54, 240, 502, 264}, TEXT_INSTALLED));
        controls.push_back(Choice(1, Rect{54, 264, 502, 288}, TEXT_RUN));
    }
    controls.push_back(Choice(2, Rect{54, 288, 502, 312}, TEXT_REINSTALL));
    controls.push_back(Choice(3, Rect{54, 312, 502, 336}, TEXT_UNINSTALL));
    // The null ends the list for DlgAddControls. The vector holds mere pointers, so the controls
    // outlive it.
    controls.push_back(nullptr);
    DlgAddControls(controls.data());
}

void COptionDlg::OnCommand(uint32_t id) {
    // Ids are one above the answers: 2, reinstall, becomes 1, DOWNLOAD_CHOICE_CONTINUE. Other ids
    // leave the choice open.
    if (id >= 1 && id <= 3)
        m_choice = static_cast<int32_t>(id) - 1;
}

}  // namespace IDownload

uint32_t DownloadRunOptionDialog(const wchar* installedPath, uint32_t hideRun) {
    // Nobody can answer a dialog that cannot be seen: this copy goes on,
    // an uninstall request is cancelled.
    if (!DlgCanShow()) {
        LogPrintf(LOG_ERROR, "Install: no display for the install choice; %s",
                  hideRun ? "nothing is uninstalled" : "this copy goes on");
        return hideRun ? 3 : 1;
    }
    char path[260];
    // A null path is shown as an empty text. path is declared before dlg and so outlives it.
    StrUtf16ToUtf8(path, installedPath ? installedPath : u"", sizeof(path));
    IDownload::COptionDlg dlg(path, hideRun != 0);
    // The answer when the pump ends before a choice is made: DOWNLOAD_CHOICE_CANCEL.
    uint32_t choice = 3;
    while (dlg.GetChoice() < 0) {
        if (!IDownload::DlgPump(0))
            break;
        // DlgPump(0) is called in a loop, so this pause keeps it from taking a whole processor
        // core.
        ThreadSleep(10);
    }
    // Asked again after the loop, so a choice made during the very pump that ended it still
    // counts.
    if (dlg.GetChoice() >= 0)
        choice = static_cast<uint32_t>(dlg.GetChoice());
    return choice;
}
