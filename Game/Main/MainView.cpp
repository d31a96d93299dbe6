#include "Engine/DiagLib/DiagLib.h"
#include "Game/Main/MainInternal.h"
#include "Game/View/View.h"

namespace {

// Operation 1 takes the safe-mode word of the login data where the view
// asks for it.
template <typename T>
int StartRenderer(T* view, uint32_t safeMode) {
    if constexpr (requires { view->StartRenderer(safeMode); })
        return view->StartRenderer(safeMode);
    else
        return view->StartRenderer();
}

}  // namespace

void MainViewCreate() {
    ViewCreate(VIEW_CONTEXT_DEFAULT);
}

void MainViewDestroy() {
    ViewDestroy();
}

uint32_t MainViewStartRenderer(uint32_t safeMode) {
    View::IContext* view = ViewGetContext();
    return view && StartRenderer(view, safeMode) ? 1 : 0;
}

uint32_t MainViewInitialize(const MainLogRecord* log, const MainLoginData* login) {
    View::IContext* view = ViewGetContext();
    return view && view->Initialize(log, login) ? 1 : 0;
}

void MainViewShutdown() {
    if (View::IContext* view = ViewGetContext())
        view->Shutdown();
}

const wchar* MainDiagGetLogName() {
    return DiagGetLogName();
}

void MainDiagRun(const wchar* logPath, const wchar* title) {
    DiagRunDialog(logPath, title);
}
