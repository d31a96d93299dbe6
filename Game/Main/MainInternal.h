#pragma once
// The view context and the network diagnostic as start-up drives them.

#include "Core/Basics/Types.h"
#include "Game/Main/MainLoginData.h"

// The default view context (ViewCreate with 0) and its destruction.
void MainViewCreate();
void MainViewDestroy();
// View operation 1: 1 when the renderer started.
uint32_t MainViewStartRenderer(uint32_t safeMode);
// View operation 2: 1 when the view took the login data.
uint32_t MainViewInitialize(const MainLogRecord* log, const MainLoginData* login);
// View operation 3.
void MainViewShutdown();

// The diagnostic's log file name and its run.
const wchar* MainDiagGetLogName();
void MainDiagRun(const wchar* logPath, const wchar* title);
