/*
 * Lets the main module drive the view and the diagnostics dialog through plain functions. The
 * calls that need a view context fetch it afresh and, when there is none, return 0 or do nothing.
 */
#include "Engine/DiagLib/DiagLib.h"
#include "Game/Main/MainInternal.h"
#include "Game/View/View.h"

void MainViewCreate() {
    ViewCreate(VIEW_CONTEXT_DEFAULT);
}

void MainViewDestroy() {
    ViewDestroy();
}

uint32_t MainViewStartRenderer(uint32_t safeMode) {
    View::IContext* view = ViewGetContext();
    return view && view->StartRenderer(safeMode) ? 1 : 0;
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
