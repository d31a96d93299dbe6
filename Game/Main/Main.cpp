/*
 * Runs the process from entry to exit on two threads. The main thread starts the services, reads
 * the launch parameters, opens the archive and gathers the login data, then hands that record to
 * the client thread as the data of its creation event. The client thread does the patching or
 * update check, starts the renderer and view, and tears them down again when it gets the quit
 * event. A start that stops early only requests the exit, so the shutdown must cope with whatever
 * part was reached; static flags and handles record that. The shutdown joins the client thread
 * before it touches anything the two share.
 */
#include "Game/Main/Main.h"

#include "Core/Basics/Hash.h"
#include "Core/Basics/Str.h"
#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/CrashReport.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/ExeFolders.h"
#include "Core/Platform/Common/FileSys.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Path.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/ThreadPool.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Event/Event.h"
#include "Engine/Event/EventOs.h"
#include "Engine/Input/Input.h"
#include "Engine/Input/InputApi.h"
#include "Engine/Install/InInstall.h"
#include "Engine/Install/InProgram.h"
#include "Engine/Install/InShell.h"
#include "Services/Sspi/Sspi.h"
#include "Engine/Text/Text.h"
#include "Engine/TovekWeb/WebBrowserContext.h"
#include "Kits/Web/WebEngineWpe.h"
#include "Game/Content/Const.h"
#include "Game/Content/ConstLang.h"
#include "Game/Content/ConstProgram.h"
#include "Game/Main/MainInternal.h"
#include "Game/Net/GcApi.h"
#include "Game/Net/GcAuthServer.h"
#include "Game/Param/Param.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefContext.h"
#include "Game/Settings/Settings.h"
#include "Services/Asset/Asset.h"
#include "Engine/Patch/Patch.h"
#include "Engine/FileCli/FileCli.h"
#include "Game/Download/Download.h"
#include "Game/Download/DownloadRequest.h"
#include "Game/DownloadAsset/DownloadAsset.h"
#include "Game/DownloadDialog/DlgFrontEnd.h"
#include "Game/DownloadDialog/DlgOption.h"
#include "Services/Asset/Http/AssetDeps.h"
#include "Services/Asset/Http/AssetDownloader.h"
#include "Services/Asset/Http/AssetHttp.h"
#include "Services/Asset/Http/AssetPc.h"
#include "Services/CrashDialog/CrashDialog.h"
#include "Services/DnsName/DnsName.h"
#include "Services/Archive3/ArchiveEngine.h"
#include "Services/File3/FileArchive.h"
#include "Services/HttpRequest/HttpRequest.h"
#include "Services/JobManager/JobManager.h"
#include "Services/Log/LogFile.h"
#include "Services/Log/LogQueue.h"
#include "Services/Ring/Ring.h"
#include "Services/SingleInstance/SingleInstance.h"
#include "Services/TlsResource/TlsResource.h"
#include "Services/Url/Url.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

namespace {

// Installer texts and the identifier the installer is given.
constexpr uint32_t TEXTEMB_INSTALL_FIRST = 27;
constexpr uint32_t TEXTEMB_INSTALL_COUNT = 15;
constexpr uint32_t TEXTEMB_ARCHIVE_OPEN_FAILED = 10;
constexpr Guid INSTALL_GUID = {0x5d1c7a42, 0x93e4, 0x4b7f, {0x8a, 0x61, 0x2c, 0x0e, 0x4f, 0x7d, 0xb3, 0x19}};

// Thread monitor flag 1: the key-combination dump.
constexpr uint32_t MAIN_THREAD_MONITOR_FLAGS = 1;
constexpr uint32_t MAIN_ASSET_SERVER_CHARS = 100;
constexpr uint32_t MAIN_INSTALL_PATH_CHARS = 260;

// Preferences the login data are built from.
constexpr uint32_t LOGIN_OPTION_PREFS[MAIN_LOGIN_OPTIONS] = {PREF_ENUM_REFLECTIONS, PREF_ENUM_SHADOW_QUALITY,
                                                            PREF_ENUM_TERRAIN_QUALITY, PREF_ENUM_DECAL_QUALITY};
// The position here is also the index in MainLoginData::values, so a reordering changes which
// preference a reader of the record finds in a slot.
constexpr uint32_t LOGIN_VALUE_PREFS[MAIN_LOGIN_VALUES] = {
    PREF_VALUE_PROP_QUALITY, PREF_VALUE_TEXTURE_LOD, PREF_VALUE_VOL_MASTER, PREF_VALUE_VOL_MUSIC,
    PREF_VALUE_VOL_ENVIRONMENT, PREF_VALUE_VOL_DIALOG, PREF_VALUE_VOL_EFFECT, PREF_VALUE_VOL_UI,
    PREF_VALUE_SOUND_QUALITY, PREF_VALUE_SOUND_VOIP_DUCK};

// A null queue or a file of 0 means not open; MainCloseLog tests each by itself, since the file
// can fail to open while the queue exists.
struct MainLogFiles {
    LogQueue* queue;
    uint32_t file;
};

MainLogFiles s_logFiles;
// Holds a reference of its own, apart from those given to callers of MainArchiveOpen, until
// MainArchiveResetForTest releases it.
IArchive* s_archive;
// Set once DownloadStartup has been called, even if it failed. It gates the update check and the
// file client, and tells MainShutdown to call DownloadShutdown.
uint32_t s_downloadStarted;
// Written by MainInstCheck on the main thread before the client thread starts; MainCheckForUpdate
// reads it there later.
uint32_t s_installedCopy;
uint32_t s_recentLinesHooked;
// The view gets this by address, so it must outlive the view. Its queue pointer is cleared only in
// MainCloseLog, after the view is destroyed.
MainLogRecord s_logRecord;
MainSleepFn s_sleep = ThreadSleep;
MainClientStartHook s_clientStartHook;

// The literal-text check of the log queue: no character below 10.
int ValidationProc(const wchar* text) {
    return TextValidateLiteral(text);
}

// Does not unwind anything itself: the callers in MainInit return right after it, and ClientMain
// then still goes through its wait and MainShutdown.
void Stop() {
    EventRequestExit();
}

// Without a display the game renders on SDL's offscreen driver. The
// diagnostic instead finds no display and runs without its dialog, which
// nobody could close.
void ChooseVideoDriver(uint32_t diag) {
    // Only the presence of a variable counts, not its content: DISPLAY set to an empty string
    // still counts as a display here.
    if (getenv("SDL_VIDEODRIVER") || getenv("DISPLAY") || getenv("WAYLAND_DISPLAY"))
        return;
    if (!diag)
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
}

void MainOpenLog() {
    s_logFiles.queue = LogQueueCreate(0);
    LogQueueSetValidationProc(ValidationProc);
    wchar userData[PATH_MAX_CHARS];
    // Without a user-data path the log folder stays as it was, and ExeGetLogFolder below returns
    // that one.
    if (InstallGetUserDataPath(userData, arrsize(userData)))
        ExeSetLogFolder(userData);
    wchar folder[PATH_MAX_CHARS];
    ExeGetLogFolder(folder, arrsize(folder));
    wchar path[PATH_MAX_CHARS];
    PathAppend(path, folder, MAIN_LOG_FILE_NAME, arrsize(path));
    s_logFiles.file = LogFileOpen(path);
    // Not fatal: the start goes on with the queue alone, and MainCloseLog skips the file because
    // its handle is 0.
    if (!s_logFiles.file)
        LogPrintf(LOG_ERROR, u"Unable to open the log file %s", path);
    s_logRecord.logQueue = s_logFiles.queue;
}

// Each handle is taken out of its slot before it is released, so a second call finds nothing left
// to close.
void MainCloseLog() {
    if (LogQueue* queue = s_logFiles.queue) {
        s_logFiles.queue = nullptr;
        LogQueueDestroy(queue);
    }
    s_logRecord.logQueue = nullptr;
    if (const uint32_t file = s_logFiles.file) {
        s_logFiles.file = 0;
        LogFileClose(file);
    }
}

void RunDiagnostic() {
    wchar folder[PATH_MAX_CHARS];
    if (!InstallGetUserDataPath(folder, arrsize(folder))) {
        LogPrintf(LOG_ERROR, "Diagnostic: the user-data folder cannot be formed");
        return;
    }
    // A failure here is only logged; the diagnostic still runs with the same report path.
    const uint32_t made = PathCreateDirectoryTree(folder, 0);
    if (made != PATH_DIR_CREATED)
        LogPrintf(LOG_ERROR, u"Unable to create directory %s (%u)", folder, made);
    wchar path[PATH_MAX_CHARS];
    PathAppend(path, folder, MainDiagGetLogName(), arrsize(path));
    MainDiagRun(path, ConstGetProgramTitle());
}

// The streaming start of MainInit; 0 to stop.
uint32_t StartStreaming(uint32_t flags, const wchar* archivePath) {
    if (!PatchStartup())
        return 0;
    // With the multi flag the check for a running copy is skipped altogether, so several copies
    // can start.
    if (!ParamGetFlag(PARAM_FLAG_MULTI) && DaSplashCheckRunning())
        return 0;
    // Both branches must end with one reference owned here. The default archive needs an AddRef
    // for that, while MainArchiveOpen already returns one for its caller. The single Release below
    // matches either.
    IArchive* archive = FileGetDefaultArchive();
    if (archive)
        archive->AddRef();
    else
        archive = MainArchiveOpen(flags, archivePath);
    if (!archive) {
        LogPrintf(LOG_ERROR, "Failed to open archive.");
        return 0;
    }
    AssetPcSetArchive(archive, ASSET_PC_BOUNDARY);
    archive->Release();
    return 1;
}

// The streaming steps of MainOnCreate: 1 when the start succeeded.
uint32_t RunStreamingSteps() {
    if (!AssetHttpIsConfigured()) {
        LogPrintf(LOG_DEBUG, "Asset streaming is not configured: the game starts offline with the local archive");
        return 1;
    }
    // Both calls report a reason to stop as nonzero. The program update comes first, and when it
    // stops the start the manifest is not loaded at all.
    if (DaSplashUpdateProgram() || DaSplashLoadManifest(ParamGetFlag(PARAM_FLAG_SHARE_ARCHIVE) ? 0 : 1))
        return 0;
    AssetPcMarkArchived();
    if (ParamGetFlag(PARAM_FLAG_NODELTA))
        AssetDepsDisablePatches();
    IAssetDownloadBatch* batch = nullptr;
    if (!DaSplashOpenDependencies(DA_ROOT_DEPENDENCIES, &batch))
        return 0;
    uint32_t ok = 1;
    // With the nopatch flag the batch is still opened and released but never run, and the start
    // counts as successful.
    if (!ParamGetFlag(PARAM_FLAG_NOPATCH)) {
        ok = DaSplashRunBatch(batch);
        if (ok)
            ASSERTMSG(batch->IsDone(), "!ShouldPrePatch() || batch->Done()");
    }
    batch->Release();
    return ok;
}

// The streaming part of MainOnCreate: 1 when the start succeeded.
uint32_t CreateStreaming() {
    // Remembered so that the open and the close below are decided by the same value.
    const uint32_t splash = !ParamGetFlag(PARAM_FLAG_NOPATCHUI);
    if (splash)
        DaSplashOpen();
    wchar server[MAIN_ASSET_SERVER_CHARS];
    const wchar* given = ParamGetString(PARAM_STRING_ASSETSRV);
    // StrCmpI gives 0 for equal texts, so the word "default" in any case leads to a host name
    // built from "assetcdn" and the program's id; any other text is taken as the server itself.
    if (!StrCmpI(given, u"default"))
        DnsNameFormat(0, u"assetcdn", 0, ConstGetProgramId(), arrsize(server), server);
    else
        StrCopy(server, given, arrsize(server));
    // A backend that is already in place is kept, and the server name formed above is then not
    // used.
    if (!AssetHasBackend())
        AssetPcInitialize(server, BuildGetId(), ConstGetProgramId());
    // The result is kept rather than returned at once, so that the splash closes after a failure
    // too.
    const uint32_t ok = RunStreamingSteps();
    if (splash)
        DaSplashClose();
    return ok;
}

// The file server of the launch string, or null when none is configured
// (no name given and no service domain to find one under).
const wchar* FileServer() {
    // An empty name or "default" needs a service domain to be resolved under; any other name is
    // returned even without one. The text is handed on unchanged, so the receiver can still get an
    // empty string or "default".
    const wchar* given = ParamGetString(PARAM_STRING_FILESRV);
    if ((!given[0] || !StrCmpI(given, u"default")) && !DnsNameGetBase(DNS_NAME_BASE_GAME)[0])
        return nullptr;
    return given;
}

}  // namespace

//============================================================================
// Entry
//============================================================================

uint32_t MainPoolThreadCount(uint32_t pool, uint32_t processors) {
    // With 8 processors pools 0 and 1 get 7 threads each and pool 2 gets 1.
    if (pool >= 2)
        return 1;
    // The test comes before the subtraction because the count is unsigned: 0 processors would
    // otherwise wrap to a huge number. Both 0 and 1 give 1 thread.
    return processors > 1 ? processors - 1 : 1;
}

// The pools are sized before MainInit starts the services. MainShutdown runs after every start,
// complete or not, so MainInit may return at any step once it has requested the exit.
int ClientMain() {
    DebugHelpStartup();
    const uint32_t processors = ThreadGetProcessorCount();
    for (uint32_t pool = 0; pool < 3; ++pool)
        ThreadPoolSetThreadPoolCount(pool, MainPoolThreadCount(pool, processors));
    MainInit();
    PlatformWaitProcessEvent();
    MainShutdown();
    return 0;
}

//============================================================================
// Start-up
//============================================================================

void MainInit() {
    // 1: the program's folder is the current directory.
    wchar folder[PATH_MAX_CHARS];
    // An empty folder leaves the current directory unchanged.
    ExeGetFolder(folder, arrsize(folder));
    if (folder[0])
        EnvSetCurrentDirectory(folder);

    // 2: the locale's language until the interface chooses one, so that a
    // web page opened from an early error box has its language.
    UrlSetLanguage(static_cast<int32_t>(ConstGetDefaultLanguage()));

    // 3: the crash dialog's texts.
    const char* crashTexts[TEXTEMB_CRASH_DIALOG_COUNT];
    for (uint32_t i = 0; i < TEXTEMB_CRASH_DIALOG_COUNT; ++i)
        crashTexts[i] = ConstGetTextEmb(TEXTEMB_CRASH_DIALOG_FIRST + i);
    ErrorSetCrashDialogTexts(TEXTEMB_CRASH_DIALOG_COUNT, crashTexts);

    // 4, 5: job manager, ring, installer.
    JmStartup(nullptr);
    RingInit(nullptr);
    MainInitInstaller();

    // The front end's dialogs.
    DlgInstallFrontEnd();

    // 6 to 9: log, recent lines, thread monitor, launch parameters.
    MainOpenLog();
    RecentLogLinesStart();
    // Tells MainShutdown that there is a hook to remove; it clears the flag so that this happens
    // once.
    s_recentLinesHooked = 1;
    ThreadSetMonitorKeyChord(EventThreadReportChordHeld);
    // Another copy started with this one running brings this window forward.
    InstanceGuardSetRaiseHandler(InputRaiseClientWindow);
    ThreadSetMonitorFlags(MAIN_THREAD_MONITOR_FLAGS);
    // Every launch flag, value and string below depends on this call, so no step that reads a
    // parameter may move above it.
    ParamInit();
    // The password stays protected from here on, apart from the moment in which MainGetLoginData
    // copies it.
    ParamProtectPassword();
    LogPrintf(LOG_DEBUG, "Client start, build %u", BuildGetId());
    // SDL reads the variable when it starts its video part, so the choice has to be made before
    // the diagnostic or the renderer starts.
    ChooseVideoDriver(ParamGetFlag(PARAM_FLAG_DIAG));

    if (ParamGetFlag(PARAM_FLAG_EXIT)) {
        Stop();
        return;
    }
    // The deployment's settings, which the diagnostic needs too.
    SettingsLoad();
    if (ParamGetFlag(PARAM_FLAG_DIAG)) {
        RunDiagnostic();
        Stop();
        return;
    }
    // Comes before the archive is opened: a start that ends by launching the installed copy or
    // uninstalling never touches the archive.
    if (!MainInstCheck()) {
        Stop();
        return;
    }
    // Has to be set before the client thread starts, because MainOnCreate brings up the connection
    // with GcApiInit.
    if (!ParamIsStringEmpty(PARAM_STRING_AUTHSRV))
        GcSetAuthServer(ParamGetString(PARAM_STRING_AUTHSRV));
    EventSetFrameRate(ParamGetValue(PARAM_VALUE_FPS));
    DownloadEnable(ParamGetFlag(PARAM_FLAG_SHARE_ARCHIVE) ? 0 : 1);

    // Null stands for "no path given", which makes MainArchiveGetPath fall back to the program's
    // folder.
    const wchar* archivePath = ParamIsStringEmpty(PARAM_STRING_DAT) ? nullptr : ParamGetString(PARAM_STRING_DAT);
    const uint32_t flags = MainGetArchiveFlags();
    if (!MainIsStreaming()) {
        if (!DownloadStartup(flags, archivePath)) {
            // The reference counted without an open goes at shutdown too.
            s_downloadStarted = 1;
            Stop();
            return;
        }
        s_downloadStarted = 1;
    } else if (!StartStreaming(flags, archivePath)) {
        Stop();
        return;
    }
    // Only after the archive has been opened. The same launch flag also chose the shared open mode
    // and turned downloading off above.
    if (ParamGetFlag(PARAM_FLAG_SHARE_ARCHIVE))
        FileSetReadOnly(1);

    MainViewCreate();
    // The preferences must be loaded before MainGetLoginData, which fills most of the record from
    // them; MainOnCreate later reads the territory from them too.
    PrefInit();
    PrefContext()->LoadLocal();

    MainLoginData login;
    MainGetLoginData(&login);
    // The view and the login data must be complete here, as MainOnCreate may run at once on the
    // other thread. It reads the event's own copy of the record, so the local password can be
    // wiped right after this call.
    EventContextStart(MainOnCreate, sizeof(login), &login, MainOnClientStart, MainOnClientExit);
    if (login.password[0])
        MemWipe(login.password, sizeof(login.password));
}

void MainInitInstaller() {
    // Static, so the pointer array given to InstallInit stays valid after this function returns.
    static const char* s_installTexts[TEXTEMB_INSTALL_COUNT];
    for (uint32_t i = 0; i < TEXTEMB_INSTALL_COUNT; ++i)
        s_installTexts[i] = ConstGetTextEmb(TEXTEMB_INSTALL_FIRST + i);
    InstallInit(s_installTexts, INSTALL_GUID, ConstGetProgramName());
}

// Each launch flag sets its own bit, so they combine freely: multi with a shared archive gives
// 0x01 | 0x20 = 0x21.
uint32_t MainGetArchiveFlags() {
    uint32_t flags = 0;
    if (ParamGetFlag(PARAM_FLAG_MULTI))
        flags |= MAIN_ARCHIVE_FLAG_MULTI;
    if (ParamGetFlag(PARAM_FLAG_COPYDAT))
        flags |= MAIN_ARCHIVE_FLAG_COPYDAT;
    if (ParamGetFlag(PARAM_FLAG_LOCALDAT))
        flags |= MAIN_ARCHIVE_FLAG_LOCALDAT;
    if (ParamGetFlag(PARAM_FLAG_SHARE_ARCHIVE))
        flags |= MAIN_ARCHIVE_FLAG_SHARE;
    return flags;
}

uint32_t MainIsStreaming() {
    return ParamIsStringEmpty(PARAM_STRING_ASSETSRV) ? 0 : 1;
}

uint32_t MainIsInstalledCopy() {
    return s_installedCopy;
}

// Compares the running program with the registered install. No registered path, an unknown own
// path or a temporary patch copy lets the start go on without a question; the registered program
// or one with a data file beside it also goes on and is marked as installed. The option dialog
// decides the rest.
uint32_t MainInstCheck() {
    wchar registered[MAIN_INSTALL_PATH_CHARS];
    InstallGetPath(arrsize(registered), registered);
    if (!InstallVerifyAccess())
        return 0;
    if (!registered[0])
        return 1;
    wchar self[MAIN_INSTALL_PATH_CHARS];
    ExeGetModulePath(arrsize(self), self);
    // A temporary copy of the self-patch is no install of its own.
    if (!self[0] || PatchIsTemporaryName(self))
        return 1;
    // An uninstall request skips both shortcuts below and goes straight to the dialog, even from
    // the registered copy.
    const uint32_t uninstall = ParamGetFlag(PARAM_FLAG_UNINSTALL);
    if (!uninstall) {
        if (!StrCmpI(self, registered)) {
            s_installedCopy = 1;
            return 1;
        }
        wchar folder[MAIN_INSTALL_PATH_CHARS];
        ExeGetFolder(folder, arrsize(folder));
        wchar name[MAIN_INSTALL_PATH_CHARS];
        // This is the program name with ".dat", not the name ending in "Stream.dat" that
        // MainArchiveGetPath forms, so a streaming archive beside the program does not count.
        StrPrintf(name, arrsize(name), u"%s.dat", ConstGetProgramName());
        wchar local[MAIN_INSTALL_PATH_CHARS];
        PathAppend(local, folder, name, arrsize(local));
        if (PathFileExists(local)) {
            s_installedCopy = 1;
            return 1;
        }
    }
    const uint32_t inst = DownloadRunOptionDialog(registered, uninstall);
    switch (inst) {
        case DOWNLOAD_CHOICE_RUN_INSTALLED:
            // The installed program takes over and this process stops. If its file is gone, this
            // copy carries on instead, without being marked as installed.
            if (PathFileExists(registered)) {
                PatchWriteAndLaunch(nullptr, 0, registered, 0, nullptr, 0);
                return 0;
            }
            return 1;
        case DOWNLOAD_CHOICE_CONTINUE:
            s_installedCopy = 0;
            return 1;
        case DOWNLOAD_CHOICE_UNINSTALL:
            InstallUninstall(nullptr);
            return 0;
        case DOWNLOAD_CHOICE_CANCEL:
            return 0;
        default:
            // The answer comes from our own dialog: a programming error.
            FATAL("No valid case for switch variable 'inst'");
            return 0;
    }
}

// A missing server or archive counts as success, so the game can start offline; only the result of
// the splash can stop the start.
uint32_t MainCheckForUpdate() {
    const wchar* server = FileServer();
    if (!server) {
        LogPrintf(LOG_DEBUG, "No file server is configured: the game starts offline with the local archive");
        return 1;
    }
    // The download needs the archive that the front end's start opened.
    if (!s_downloadStarted || !DownloadArchiveRefCount()) {
        LogPrintf(LOG_ERROR, "Download: the front end has no archive; the game starts without the update check");
        return 1;
    }
    // Either flag is enough; the two are not told apart from here on.
    const uint32_t forceDisc = ParamGetFlag(PARAM_FLAG_UPDATE) || ParamGetFlag(PARAM_FLAG_REPAIR);
    const uint32_t ok = DownloadRunSplash(s_installedCopy ? 0 : 1, forceDisc ? 1 : 0, server);
    DownloadCloseAll();
    return ok;
}

void MainGetLoginData(MainLoginData* data) {
    // The flags below are only ever added with |=, and a name or password that is not filled must
    // read as empty, so the record has to start at zero.
    MemZero(data, sizeof(*data));
    // The sources are tried in a fixed order: the launch parameter, then the system user if the
    // domain login was asked for, then the saved preference. A failed system lookup leaves the
    // name empty and does not fall back to the preference.
    if (!ParamIsStringEmpty(PARAM_STRING_EMAIL)) {
        StrCopy(data->accountName, ParamGetString(PARAM_STRING_EMAIL), MAIN_LOGIN_ACCOUNT_CHARS);
    } else if (ParamGetFlag(PARAM_FLAG_DOMAINLOGIN)) {
        uint32_t chars = MAIN_LOGIN_ACCOUNT_CHARS;
        if (!SspiGetUserName(data->accountName, &chars))
            data->accountName[0] = 0;
        // Ends the text whatever the lookup wrote, even if it filled the whole buffer.
        data->accountName[MAIN_LOGIN_ACCOUNT_CHARS - 1] = 0;
    } else {
        StrCopy(data->accountName, PrefGetString(PREF_STRING_EMAIL), MAIN_LOGIN_ACCOUNT_CHARS);
    }
    // The copy must sit between these two calls: the password is readable only there.
    ParamUnprotectPassword(0);
    StrCopy(data->password, ParamGetString(PARAM_STRING_PASSWORD), MAIN_LOGIN_PASSWORD_CHARS);
    ParamProtectPassword();
    if (PrefGetFlag(PREF_FLAG_SOUND_EAX))
        data->loginFlags |= MAIN_LOGIN_FLAG_PREF33;
    if (PrefGetFlag(PREF_FLAG_SOUND_GLOBAL_FOCUS))
        data->loginFlags |= MAIN_LOGIN_FLAG_PREF34;
    if (PrefGetFlag(PREF_FLAG_SOUND_HARDWARE_3D))
        data->loginFlags |= MAIN_LOGIN_FLAG_PREF35;
    for (uint32_t i = 0; i < MAIN_LOGIN_OPTIONS; ++i)
        data->options[i] = PrefGetEnum(LOGIN_OPTION_PREFS[i]);
    // Value 43 is read before value 42 but stored after it.
    for (uint32_t i = 0; i < MAIN_LOGIN_VALUES; ++i) {
        // The swap changes only the order of the visits. The same slot indexes both the preference
        // and the record, so values[n] still comes from LOGIN_VALUE_PREFS[n] for every n.
        const uint32_t slot = i == MAIN_LOGIN_VALUE_PREF42 ? MAIN_LOGIN_VALUE_PREF43
                              : i == MAIN_LOGIN_VALUE_PREF43 ? MAIN_LOGIN_VALUE_PREF42
                                                             : i;
        data->values[slot] = PrefGetValue(LOGIN_VALUE_PREFS[slot]);
    }
    // All three keys must be down at this one moment of the start; the result goes to
    // MainViewStartRenderer.
    data->safeMode = InputKeyIsDown(INPUT_KEY_ALT) && InputKeyIsDown(INPUT_KEY_CTRL) &&
                             InputKeyIsDown(INPUT_KEY_SHIFT)
                         ? 1
                         : 0;
}

//============================================================================
// Client-thread handlers
//============================================================================

void MainOnCreate(const EventInfo*, const void* data) {
    // Registered before anything can fail, so that each EventPostQuit below finds MainOnQuit in
    // place to take down what was started.
    EventRegister(EVENT_QUIT, MainOnQuit, 0);
    const uint32_t t = TimeGetMs();
    // Mixes the low bits of the clock into the high half before hashing: t = 1 gives 0x00010000 ^
    // 0xFFFFFFFE = 0xFFFEFFFE.
    RandomSeed(HashU32((t << 16) ^ ~t));
    // The game-client connection posts to this thread; the view drives it.
    GcApiInit(GC_AUTH_DEFAULT_PORT);
    LogPrintf(LOG_DEBUG, "Start: game-client connection up");

    const uint32_t territory = InstallGetTerritory();
    // Only a territory outside the valid range is replaced by the saved preference; a valid one
    // from the installer wins.
    if (territory < INSTALL_TERRITORY_FIRST || territory > INSTALL_TERRITORY_LAST)
        InstallSetTerritory(PrefGetValue(PREF_VALUE_TERRITORY));

    if (MainIsStreaming()) {
        // The image flag ends the program here even after success: the content is brought up to
        // date and the game itself never starts. The other branch does the same.
        if (!CreateStreaming() || ParamGetFlag(PARAM_FLAG_IMAGE)) {
            EventPostQuit();
            return;
        }
    } else {
        if (!MainCheckForUpdate() || ParamGetFlag(PARAM_FLAG_IMAGE)) {
            EventPostQuit();
            return;
        }
        if (!AssetHasBackend())
            AssetDefaultInitialize();
    }

    // The event-4 block: {u64 file time, u32 ms, u32 size}, then the data.
    uint8_t* block = static_cast<uint8_t*>(const_cast<void*>(data));
    uint32_t size = 0;
    // The size follows 8 bytes of file time and 4 bytes of milliseconds, hence offset 12. MemCopy
    // avoids any demand on the block's alignment.
    MemCopy(&size, block + 12, sizeof(size));
    // A larger record is accepted and only its first sizeof(MainLoginData) bytes are used; a
    // smaller one would make the copy below read past the data.
    if (size < sizeof(MainLoginData)) {
        LogPrintf(LOG_ERROR, "Login data missing from the creation event (%u bytes)", size);
        EventPostQuit();
        return;
    }
    MainLoginData login;
    MemCopy(&login, block + MAIN_LOGIN_DATA_OFFSET, sizeof(login));
    // The queue's copy is not needed again: take the password out of it.
    MemWipe(block + MAIN_LOGIN_DATA_OFFSET + offsetof(MainLoginData, password), sizeof(login.password));
    // The view is initialized only if the renderer started.
    const uint32_t started =
        MainViewStartRenderer(login.safeMode) && MainViewInitialize(&s_logRecord, &login);
    // Stands before the test of the result so that the password is wiped after a failure too.
    MemWipe(login.password, sizeof(login.password));
    if (!started) {
        EventPostQuit();
        return;
    }
    // The page engine of the web views; its processes start with the first page.
    Web::WebLibrarySetLoader(Web::WebEngineWpeLoad);
    const uint32_t engineStart = TimeGetMs();
    // A page engine that does not come up only leaves out the log line; the start goes on.
    if (WebContextGet()->InitialiseEngine())
        LogPrintf(LOG_DEBUG, "Start: page engine up (%u ms)", TimeGetMs() - engineStart);
    // The file client serves the game's requests from here on.
    if (!MainIsStreaming() && s_downloadStarted && FileServer())
        FcInitialize(DownloadArchiveGet(), FileServer());
}

void MainOnQuit(const EventInfo*, const void*) {
    MainViewShutdown();
    // The view's windows took their pages with them; the engine goes next.
    WebContextGet()->Shutdown();
    // The view's shutdown releases the connection; a view that never
    // started leaves that to here.
    GcApiDestroy();
    LogPrintf(LOG_DEBUG, "Shutdown: game-client connection down");
    HttpRequestFailAll();
}

void MainOnClientStart(Event::CContext* context) {
    // Paired with TlsResourceShutdown in MainOnClientExit, with the same argument. It comes before
    // the hook, so a hook can count on it.
    TlsResourceStartup(1);
    if (s_clientStartHook)
        s_clientStartHook(context);
}

void MainOnClientExit(Event::CContext*) {
    TlsResourceShutdown(1);
}

//============================================================================
// Shutdown
//============================================================================

void MainShutdown() {
    // Must come first: the client thread uses the view, the log record and the archive that are
    // released below. Starts that stopped early pass through here as well, without a client thread
    // or a view.
    EventContextJoin();
    LogPrintf(LOG_DEBUG, "Shutdown: client thread ended");
    MainViewDestroy();
    LogPrintf(LOG_DEBUG, "Shutdown: view destroyed");
    if (MainIsStreaming()) {
        // Sampled before the shutdown, so that the line below is logged only if the service was
        // really up.
        const bool started = AssetIsInitialized();
        AssetDownloadDrain();
        AssetShutdown();
        if (started)
            LogPrintf(LOG_DEBUG, "Shutdown: asset service stopped");
    } else if (s_downloadStarted) {
        // Cleared first, so a second shutdown does not stop the front end again.
        s_downloadStarted = 0;
        DownloadShutdown();
        LogPrintf(LOG_DEBUG, "Shutdown: download front end stopped");
    }
    // The process-wide archive reference goes last, so that what the
    // shutdown wrote reaches the archive file.
    MainArchiveResetForTest();
    // Has to be logged while the queue still exists; MainCloseLog destroys it just below.
    LogPrintf(LOG_DEBUG, "Shutdown: closing the log");
    if (s_recentLinesHooked) {
        s_recentLinesHooked = 0;
        RecentLogLinesStop();
    }
    MainCloseLog();
    RingShutdown();
    JmShutdown();
    if (ParamGetFlag(PARAM_FLAG_MCE))
        MediaCenterRelaunch();
}

void MediaCenterRelaunch() {
}

//============================================================================
// Archive
//============================================================================

namespace {

// Other users of the machine may read the archive but never rewrite the
// data this client parses: a world-writable file (say, made under umask 0)
// loses that bit; owner and group rights stay.
void ProtectArchiveFile(const wchar* path) {
    // One UTF-16 unit needs at most 3 bytes in UTF-8, and a surrogate pair needs 4 for its two
    // units, so three bytes per unit are enough.
    char utf8[PATH_MAX_CHARS * 3];
    StrUtf16ToUtf8(utf8, path, sizeof(utf8));
    struct stat info = {};
    if (stat(utf8, &info) != 0 || !(info.st_mode & S_IWOTH))
        return;
    // Turns 0666 into 0664, for example. The mask 07775 also strips the file-type bits that
    // st_mode carries, which are no part of a chmod mode.
    if (chmod(utf8, info.st_mode & 07775 & ~static_cast<mode_t>(S_IWOTH)) != 0)
        LogPrintf(LOG_ERROR, u"Unable to remove other users' write access to %s (%u)", path,
                  static_cast<uint32_t>(errno));
}

}  // namespace

uint32_t MainArchiveGetPath(uint32_t flags, const wchar* archivePath, wchar* path, uint32_t chars) {
    wchar name[PATH_MAX_CHARS];
    StrPrintf(name, arrsize(name), u"%s%s", ConstGetProgramName(), u"Stream");
    StrAppend(name, u".dat", arrsize(name));
    wchar folder[PATH_MAX_CHARS];
    // The user-data folder takes precedence over a given path. A given path is used as it stands,
    // including its file name, and only the other two cases append the name built above.
    if (flags & MAIN_ARCHIVE_FLAG_LOCALDAT) {
        if (!InstallGetUserDataPath(folder, arrsize(folder))) {
            path[0] = 0;
            return 0;
        }
    } else if (archivePath && archivePath[0]) {
        StrCopy(path, archivePath, chars);
        return 1;
    } else {
        ExeGetFolder(folder, arrsize(folder));
    }
    PathAppend(path, folder, name, chars);
    // An empty result means that the path could not be put together.
    return path[0] ? 1 : 0;
}

void MainArchiveProgress(uint32_t numerator, uint32_t denominator) {
    DownloadArchiveRepairProgress(numerator, denominator);
}

IArchive* MainArchiveOpen(uint32_t flags, const wchar* archivePath) {
    // While an archive is held, the flags and the path of a later call have no effect: the caller
    // gets the one already open.
    if (IArchive* archive = s_archive) {
        archive->AddRef();
        return archive;
    }
    wchar path[PATH_MAX_CHARS];
    if (!MainArchiveGetPath(flags, archivePath, path, arrsize(path))) {
        LogPrintf(LOG_ERROR, "Unable to form the archive path");
        return nullptr;
    }
    // Only these two cases create a folder; the program's own folder needs none. A failure does
    // not return here, so the open below still makes its attempts.
    if (!(flags & MAIN_ARCHIVE_FLAG_LOCALDAT) && archivePath && archivePath[0]) {
        wchar folder[PATH_MAX_CHARS];
        PathGetDirectory(folder, path, arrsize(folder));
        if (folder[0]) {
            const uint32_t made = PathCreateDirectoryTree(folder, 0);
            if (made != PATH_DIR_CREATED)
                LogPrintf(LOG_FATAL, u"Unable to create directory %s (%u)", folder, made);
        }
    } else if (flags & MAIN_ARCHIVE_FLAG_LOCALDAT) {
        // The user-data folder may not exist yet on a first start.
        wchar folder[PATH_MAX_CHARS];
        PathGetDirectory(folder, path, arrsize(folder));
        PathCreateDirectoryTree(folder, 0);
    }
    // Must happen before the open, so that the copied file is the one that gets opened.
    if (flags & MAIN_ARCHIVE_FLAG_COPYDAT)
        DownloadArchiveCopyFromInstall(path);

    const uint32_t mode = (flags & MAIN_ARCHIVE_FLAG_SHARE) ? MAIN_ARCHIVE_MODE_SHARED : MAIN_ARCHIVE_MODE_EXCLUSIVE;
    IArchive* archive = nullptr;
    uint32_t error = 0;
    // The pause follows the last failure too, so giving up takes at least 10 x 500 ms = 5 seconds
    // with the normal sleep.
    for (uint32_t attempt = 0; attempt < MAIN_ARCHIVE_OPEN_ATTEMPTS; ++attempt) {
        archive = FileArchiveOpen(path, ConstGetProgramId(), mode, &error, MainArchiveProgress, nullptr,
                                  Archive3::ARCHIVE_TARGET_DEFAULT);
        if (archive)
            break;
        s_sleep(MAIN_ARCHIVE_RETRY_MS);
    }
    if (!archive) {
        LogPrintf(LOG_ERROR, u"Unable to open archive %s (%u)", path, error);
        char message[MAIN_ARCHIVE_MESSAGE_CHARS];
        StrPrintf(message, arrsize(message), ConstGetTextEmb(TEXTEMB_ARCHIVE_OPEN_FAILED), path);
        DownloadShowError(message);
        return nullptr;
    }
    // Done after the open, when the file is sure to exist even on a first start.
    ProtectArchiveFile(path);
    FileSetDefaultArchive(archive);
    // The reference from FileArchiveOpen stays with this slot, and the AddRef below makes a second
    // one for the caller, who must release it.
    s_archive = archive;
    archive->AddRef();
    return archive;
}

void MainSetSleepForTest(MainSleepFn sleep) {
    // Null brings back the real pause, so the pointer can be called without a check.
    s_sleep = sleep ? sleep : ThreadSleep;
}

void MainSetClientStartHookForTest(MainClientStartHook hook) {
    s_clientStartHook = hook;
}

// Despite its name this is also part of the normal shutdown. It drops only the slot's own
// reference, so the archive lives on while others hold one, and the next MainArchiveOpen opens the
// file anew.
void MainArchiveResetForTest() {
    if (IArchive* archive = s_archive) {
        s_archive = nullptr;
        archive->Release();
    }
}
