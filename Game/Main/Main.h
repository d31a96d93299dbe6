#pragma once
// Program entry, start-up and shutdown: the main thread sizes the worker
// pools, brings up the basic services, the log file, the launch parameters
// and the deployment's settings, chooses between the network diagnostic, the
// patch front end and the game, opens the local archive, creates the view
// and the preferences, gathers the login data and starts the client thread;
// then it sleeps until the client ends and shuts everything down in a fixed
// order.

#include "Core/Basics/Types.h"
#include "Game/Main/MainLoginData.h"

class IArchive;
struct EventInfo;
namespace Event {
class CContext;
}

// Archive-open flags built from the launch flags.
constexpr uint32_t MAIN_ARCHIVE_FLAG_MULTI = 0x01;
constexpr uint32_t MAIN_ARCHIVE_FLAG_COPYDAT = 0x02;
constexpr uint32_t MAIN_ARCHIVE_FLAG_LOCALDAT = 0x04;
constexpr uint32_t MAIN_ARCHIVE_FLAG_SHARE = 0x20;

// Archive open: attempts, the pause after each failed one, the open modes.
constexpr uint32_t MAIN_ARCHIVE_OPEN_ATTEMPTS = 10;
constexpr uint32_t MAIN_ARCHIVE_RETRY_MS = 500;
constexpr uint32_t MAIN_ARCHIVE_MODE_EXCLUSIVE = 3;
constexpr uint32_t MAIN_ARCHIVE_MODE_SHARED = 5;
// Characters of the formatted "cannot open" message.
constexpr uint32_t MAIN_ARCHIVE_MESSAGE_CHARS = 520;

constexpr const wchar* MAIN_LOG_FILE_NAME = u"Vl.log";

// The steps of entry; returns 0.
int ClientMain();
void MainInit();
void MainShutdown();

// The opened archive with a reference for the caller (a second call returns
// the same archive with one more reference), or null after the last failed
// attempt. archivePath may be null or empty.
IArchive* MainArchiveOpen(uint32_t flags, const wchar* archivePath);
// The archive file's path for the flags and the given path: "VlmDemoStream.dat"
// in the user-data folder (localdat), the given path, or in the program's
// folder. 0 when it cannot be formed.
uint32_t MainArchiveGetPath(uint32_t flags, const wchar* archivePath, wchar* path, uint32_t chars);
void MainArchiveProgress(uint32_t numerator, uint32_t denominator);

// The installer's texts (embedded texts 27 to 41), its registry folder
// ("Software\Holbrake\" and the program name) and its identifier.
void MainInitInstaller();
// 1 to go on starting the game, 0 to stop.
uint32_t MainInstCheck();
uint32_t MainIsInstalledCopy();
uint32_t MainCheckForUpdate();
// 1 when the assetsrv launch string is present and not empty.
uint32_t MainIsStreaming();
// The archive-open flags of the launch flags.
uint32_t MainGetArchiveFlags();

// Fills the record from the launch parameters and the preferences.
void MainGetLoginData(MainLoginData* data);

// Client-thread handlers.
void MainOnCreate(const EventInfo* info, const void* data);
void MainOnQuit(const EventInfo* info, const void* data);
void MainOnClientStart(Event::CContext* context);
void MainOnClientExit(Event::CContext* context);

// Nothing to hand back on this desktop: a no-op.
void MediaCenterRelaunch();

// The worker-pool sizes for a processor count: pools 0 and 1 get one less
// (at least 1), pool 2 gets 1.
uint32_t MainPoolThreadCount(uint32_t pool, uint32_t processors);

// Test seams: the pause between archive-open attempts; forgetting the
// process-wide archive slot (releasing its reference).
using MainSleepFn = void (*)(uint32_t ms);
void MainSetSleepForTest(MainSleepFn sleep);
// Test seam: called on the client thread as it starts, after the program's
// own start step (null removes it).
using MainClientStartHook = void (*)(Event::CContext* context);
void MainSetClientStartHookForTest(MainClientStartHook hook);
void MainArchiveResetForTest();
