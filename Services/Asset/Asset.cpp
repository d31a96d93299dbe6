/*
 * Works out the art root directory and runs asset loads and background work on its own threads.
 * AssetLoad goes to the registered backend; the default one makes a CLoadRecord and sends it to
 * the archive or the disk, depending on whether the path converts to a file id. Loaders run on the
 * loader thread and end the record, which then waits in the finished list until
 * AssetPumpNotifications or AssetShutdown calls its notify. Queues and lists live in one FrontEnd,
 * with a lock for loaders, one for finished records and one shared by both work queues.
 * AssetInitialize must come before anything is queued.
 */
#include "Services/Asset/Asset.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/FileSys.h"
#include "Core/Platform/Common/Path.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/Time.h"
#include "Core/Platform/Common/Sync.h"
#include "Services/Asset/Archive/AssetArchive.h"
#include "Services/Asset/Local/AssetLocal.h"
#include "Services/File3/FileArchive.h"

namespace {

wchar s_artRoot[ART_ROOT_CHARS];
bool s_artRootKnown;
wchar s_defaultRoot[ART_ROOT_CHARS];


// Leaves an empty path alone, and also a path with no room for both the slash and the terminator.
void EnsureTrailingSeparator(wchar* path, uint32_t chars) {
    const uint32_t length = StrLen(path);
    if (!length || path[length - 1] == u'/')
        return;
    if (length + 1 < chars) {
        path[length] = u'/';
        path[length + 1] = 0;
    }
}

// The full path of a directory ending in "/"; false when it cannot be made.
bool MakeRoot(const wchar* directory, wchar* dst) {
    wchar full[ART_ROOT_CHARS];
    const uint32_t length = PathGetFullPath(directory, ART_ROOT_CHARS, full);
    // Leaves room for the slash and the terminator: a length of 258 passes and fills all 260
    // characters, while 259 is refused, so a root made here does end in a slash.
    if (!length || length >= ART_ROOT_CHARS - 1)
        return false;
    StrCopy(dst, full, ART_ROOT_CHARS);
    EnsureTrailingSeparator(dst, ART_ROOT_CHARS);
    return true;
}

// Tries the environment variable, then the configured default, then the current directory, and
// settles for "/" when none gives a usable full path. A value too long for the buffer counts as
// unset.
void WorkOutRoot() {
    wchar value[ART_ROOT_CHARS];
    const uint32_t length = EnvGetVariable(u"ArtRoot2", ART_ROOT_CHARS, value);
    if (length && length < ART_ROOT_CHARS && value[0] && MakeRoot(value, s_artRoot))
        return;
    if (s_defaultRoot[0] && MakeRoot(s_defaultRoot, s_artRoot))
        return;
    wchar current[ART_ROOT_CHARS];
    EnvGetCurrentDirectory(ART_ROOT_CHARS, current);
    if (!current[0] || !MakeRoot(current, s_artRoot))
        StrCopy(s_artRoot, u"/", ART_ROOT_CHARS);
}

}  // namespace

// Returns the static buffer itself, so a kept pointer sees an empty string after ArtRootReset and
// the new root after the next call.
const wchar* ArtRoot() {
    if (!s_artRootKnown) {
        WorkOutRoot();
        s_artRootKnown = true;
    }
    return s_artRoot;
}

void ArtRootSetDefault(const wchar* directory) {
    if (directory)
        StrCopy(s_defaultRoot, directory, ART_ROOT_CHARS);
    else
        s_defaultRoot[0] = 0;
}

void ArtRootReset() {
    s_artRootKnown = false;
    s_artRoot[0] = 0;
}

void ArtRootPath(const wchar* relativePath, uint32_t dstChars, wchar* dst) {
    PathAppend(dst, ArtRoot(), relativePath, dstChars);
}

void ArtRootStrip(const wchar* path, uint32_t dstChars, wchar* dst) {
    ASSERT(path && dst);
    const wchar* root = ArtRoot();
    const uint32_t rootChars = StrLen(root);
    if (rootChars >= dstChars)
        return;
    // With root "/art/", the path "/ART/ui/a.txt" becomes "ui/a.txt". A result longer than
    // dstChars - 1 characters is cut there and still terminated.
    const wchar* from = !StrCmpI(path, root, rootChars) ? path + rootChars : path;
    // A forward copy, so that dst may be path.
    uint32_t i = 0;
    for (; i + 1 < dstChars && from[i]; ++i)
        dst[i] = from[i];
    dst[i] = 0;
}


//============================================================================
// Front end
//============================================================================

namespace {

using Asset::CAssetLoader;
using Asset::CLoadRecord;

// The state shared by the callers and the threads. loaderLock guards loaderQueue, finishedLock
// guards finished, and workLock guards both cpuWork and diskWork. The lists link through members
// of their items and allocate nothing, so an item can be in one list at a time per link.
struct FrontEnd {
    AssetGetInfoFunc getInfo = nullptr;
    AssetLoadFunc load = nullptr;
    AssetWriteFunc write = nullptr;
    IThread* volatile loaderThread = nullptr;
    // Loaders queued or running; read only for the slow shutdown message.
    volatile uint32_t inFlight = 0;
    CCritSect loaderLock;
    TList<CAssetLoader> loaderQueue{ListLinkOffset(&CAssetLoader::m_link)};
    CCritSect finishedLock;
    TList<CLoadRecord> finished{ListLinkOffset(&CLoadRecord::m_link)};
    IThread* volatile workers[ASSET_WORKERS] = {};
    CCritSect workLock;
    TList<AssetWorkItem> cpuWork{ListLinkOffset(&AssetWorkItem::link)};
    TList<AssetWorkItem> diskWork{ListLinkOffset(&AssetWorkItem::link)};
    bool shutdownRegistered = false;
    void (*pumpObserver)() = nullptr;
};

// Built on first use, so it does not depend on the order in which static objects are constructed.
FrontEnd& Fe() {
    static FrontEnd s_frontEnd;
    return s_frontEnd;
}

// Worker 3 serves diskWork; the indices below it, 0 to 2, share cpuWork.
constexpr uint32_t ASSET_WORKER_DISK = 3;
constexpr uint32_t ASSET_SLOW_SHUTDOWN_MS = 99;

// Each wake empties the whole queue, so several wakes that merge into one lose no loader. The stop
// result is looked at only after the queue is empty, which is why loads queued before a stop still
// run.
uint32_t LoaderThreadProc(IThreadContext* context, void*) {
    FrontEnd& fe = Fe();
    for (;;) {
        const uint32_t wait = context->Wait(0xFFFFFFFFu);
        for (;;) {
            CAssetLoader* loader;
            {
                CCritSectLock lock(fe.loaderLock);
                loader = fe.loaderQueue.Head();
                if (loader)
                    fe.loaderQueue.Unlink(loader);
            }
            if (!loader)
                break;
            // Run outside loaderLock, so that a long read does not block AssetQueueLoader and a
            // Load may queue further loaders.
            loader->Load();
            delete loader;
            AtomicDecrement(&fe.inFlight);
        }
        if (wait == THREAD_WAIT_STOP)
            return 0;
    }
}

uint32_t WorkerThreadProc(IThreadContext* context, void* param) {
    const uint32_t index = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(param));
    ASSERTMSG(index < ASSET_WORKERS, "workerThread < ASSET_WORKERS");
    FrontEnd& fe = Fe();
    TList<AssetWorkItem>& queue = index == ASSET_WORKER_DISK ? fe.diskWork : fe.cpuWork;
    for (;;) {
        const uint32_t wait = context->Wait(0xFFFFFFFFu);
        for (;;) {
            AssetWorkItem* item;
            {
                CCritSectLock lock(fe.workLock);
                item = queue.Head();
                if (item)
                    queue.Unlink(item);
            }
            if (!item)
                break;
            // The item is not touched after this call, so proc may free it or queue it again.
            item->proc(item->context);
        }
        if (wait == THREAD_WAIT_STOP)
            return 0;
    }
}

// Takes a thread reference out of its slot, stops the thread and drops it.
void StopThread(IThread* volatile* slot) {
    // The exchange lets only one caller take the thread, so it is stopped and released once; an
    // empty slot is skipped.
    if (IThread* thread = AtomicExchangePtr(slot, static_cast<IThread*>(nullptr))) {
        thread->Stop();
        thread->Release();
    }
}

void DeliverFinished() {
    FrontEnd& fe = Fe();
    TList<CLoadRecord> local(ListLinkOffset(&CLoadRecord::m_link));
    {
        CCritSectLock lock(fe.finishedLock);
        // Both lists use the same link, so the loop relies on InsertTail moving the record out of
        // finished. Delivery then runs without the lock, and a notify may start loads or let
        // others end; those ending meanwhile wait for the next call.
        while (CLoadRecord* record = fe.finished.Head())
            local.InsertTail(record);
    }
    while (CLoadRecord* record = local.Head()) {
        local.Unlink(record);
        record->Deliver();
        // Drops the reference that Finish took for the list.
        record->Release();
    }
}

void PlatformShutdownAsset() {
    AssetShutdown();
}

}  // namespace

//============================================================================
// Load records
//============================================================================

namespace Asset {

CLoadRecord::CLoadRecord(uint32_t size, void* buffer, IAssetLoadNotify* notify)
    : m_size(size), m_buffer(buffer), m_notify(notify) {}

void CLoadRecord::Release() {
    ASSERTMSG(m_refCount.count, "m_refCount.count");
    if (!AtomicDecrement(&m_refCount.count))
        delete this;
}

void CLoadRecord::AddRef() {
    AtomicIncrement(&m_refCount.count);
}

// A cancelled load is not ready, so code that polls a handle must not wait for IsReady after a
// successful Cancel.
bool CLoadRecord::IsReady() {
    const uint32_t state = m_state;
    return state == ASSET_LOAD_READY || state == ASSET_LOAD_FAILED;
}

bool CLoadRecord::HasFailed() {
    return m_state == ASSET_LOAD_FAILED;
}

// Succeeds only from the queued state. The loader stays in its queue and gives up when BeginLoad
// fails, and as Finish is not called, the notify stays silent. After false the buffer may still be
// written to, so it must be kept until the load has ended.
bool CLoadRecord::Cancel() {
    return AtomicCompareExchange(&m_state, ASSET_LOAD_QUEUED, ASSET_LOAD_CANCELLED) != 0;
}

bool CLoadRecord::BeginLoad() {
    return AtomicCompareExchange(&m_state, ASSET_LOAD_QUEUED, ASSET_LOAD_LOADING) != 0;
}

void CLoadRecord::OnLoadFailed(const wchar* path) {
    uint32_t stream = 0;
    const FileId fileId = path ? FileConvertPathToId(path, &stream) : 0;
    if (fileId)
        LogPrintf(LOG_ERROR, "Failed to load file 0x%08x[%u]", fileId, stream);
    else
        LogPrintf(LOG_ERROR, u"Failed to load file %s", path ? path : u"");
    Fail();
}

void CLoadRecord::Complete() {
    // Runs while the state is still loading, so whatever an override does here is done before
    // another thread can see the load as ready.
    OnLoadSucceeded();
    ASSERTMSG(AtomicCompareExchange(&m_state, ASSET_LOAD_LOADING, ASSET_LOAD_READY),
              "Load was not in progress when Complete() occurred.");
    Finish();
}

void CLoadRecord::Fail() {
    // Loading is the usual case; the second exchange covers a load that fails before BeginLoad was
    // called.
    if (!AtomicCompareExchange(&m_state, ASSET_LOAD_LOADING, ASSET_LOAD_FAILED) &&
        !AtomicCompareExchange(&m_state, ASSET_LOAD_QUEUED, ASSET_LOAD_FAILED))
        return;  // cancelled or already ended
    Finish();
}

void CLoadRecord::Finish() {
    if (!m_notify)
        return;
    // The finished list holds its own reference, since the loader drops its one as soon as Load
    // returns, possibly long before the pump runs.
    AddRef();
    FrontEnd& fe = Fe();
    CCritSectLock lock(fe.finishedLock);
    fe.finished.InsertTail(this);
}

void CLoadRecord::Deliver() {
    ASSERTMSG(m_notify, "m_notify");
    ASSERTMSG(IsReady(), "IsReady()");
    m_notify->OnAssetLoaded(m_buffer, m_size, m_state == ASSET_LOAD_READY);
}

}  // namespace Asset

//============================================================================
// Front end
//============================================================================

void AssetInitialize() {
    FrontEnd& fe = Fe();
    // A second call does nothing while the loader thread exists. After AssetShutdown the threads
    // can be started again, but the shutdown callback stays registered and is not added twice.
    if (fe.loaderThread)
        return;
    AssetWorkInitialize();
    IThread* thread = nullptr;
    ThreadCreate(LoaderThreadProc, nullptr, u"AssetLoader", &thread);
    fe.loaderThread = thread;
    if (!fe.shutdownRegistered) {
        fe.shutdownRegistered = true;
        PlatformAddShutdownCallback(PlatformShutdownAsset);
    }
}

bool AssetIsInitialized() {
    return Fe().loaderThread != nullptr;
}

bool AssetHasBackend() {
    return Fe().load != nullptr;
}

// The asserts require empty slots, so replacing a backend takes an AssetShutdown first.
void AssetSetBackend(AssetGetInfoFunc getInfo, AssetLoadFunc load, AssetWriteFunc write) {
    FrontEnd& fe = Fe();
    ASSERTMSG(!fe.getInfo, "!s_getInfoFunc");
    ASSERTMSG(!fe.load, "!s_loadFunc");
    ASSERTMSG(!fe.write, "!s_writeFunc");
    fe.getInfo = getInfo;
    fe.load = load;
    fe.write = write;
    if (!write)
        LogPrintf(LOG_DEBUG, "No write-function provided for Asset backend.");
}

bool AssetGetInfo(const wchar* path, AssetInfo* info) {
    // With no backend registered no asset is known.
    return Fe().getInfo && Fe().getInfo(path, info);
}

void AssetLoad(const wchar* path, uint32_t size, void* buffer, IAssetLoadNotify* notify, IAssetHandle** outHandle) {
    ASSERTMSG(Fe().load, "s_loadFunc");
    Fe().load(path, size, buffer, notify, outHandle);
}

bool AssetWrite(const wchar* path, uint32_t size, const void* data) {
    if (!Fe().write) {
        LogPrintf(LOG_ERROR, "Asset: the backend cannot write files");
        return false;
    }
    return Fe().write(path, size, data);
}

void AssetQueueLoader(CAssetLoader* loader) {
    FrontEnd& fe = Fe();
    // Counted before the loader is visible to the thread; otherwise the thread's decrement could
    // come first and wrap the count below zero.
    AtomicIncrement(&fe.inFlight);
    {
        CCritSectLock lock(fe.loaderLock);
        fe.loaderQueue.InsertTail(loader);
    }
    // Woken after the insert, so that the thread finds the loader when it looks.
    IThread* thread = fe.loaderThread;
    ASSERTMSG(thread, "AssetInitialize was not called.");
    thread->Wake();
}

void AssetPumpNotifications() {
    if (void (*observer)() = Fe().pumpObserver)
        observer();
    DeliverFinished();
}

void AssetSetPumpObserver(void (*observer)()) {
    Fe().pumpObserver = observer;
}

// The order matters: the loader thread stops first and runs what is queued, then the workers do
// the same, and only then are the last ended loads delivered. The archive goes last because
// loaders use it without a reference of their own.
void AssetShutdown() {
    FrontEnd& fe = Fe();
    IThread* thread = AtomicExchangePtr(&fe.loaderThread, static_cast<IThread*>(nullptr));
    if (thread) {
        const uint32_t start = TimeGetMs();
        const uint32_t inFlight = fe.inFlight;
        thread->Stop();
        AssetWorkShutdown();
        // Unsigned subtraction stays right when the millisecond counter wraps: from 0xFFFFFFF0 to
        // 0x10 gives 32.
        const uint32_t elapsed = TimeGetMs() - start;
        if (elapsed > ASSET_SLOW_SHUTDOWN_MS)
            LogPrintf(LOG_DEBUG,
                      "Asset took a long time to shut down (%u ms for at least %u loads). We're still working on "
                      "converting systems over, so thanks for your patience!",
                      elapsed, inFlight);
        thread->Release();
    } else {
        // Reached on a repeated call, or when only AssetWorkInitialize was used and there is no
        // loader thread.
        AssetWorkShutdown();
    }
    DeliverFinished();
    fe.getInfo = nullptr;
    fe.load = nullptr;
    fe.write = nullptr;
    AssetArchiveReset();
}

//============================================================================
// Workers
//============================================================================

void AssetWorkInitialize() {
    FrontEnd& fe = Fe();
    // Slot 0 stands for the whole set, as the workers are started and stopped together.
    if (fe.workers[0])
        return;
    for (uint32_t i = 0; i < ASSET_WORKERS; ++i) {
        wchar name[32];
        if (i == ASSET_WORKER_DISK)
            StrCopy(name, u"AssetWorkerDisk", arrsize(name));
        else
            StrPrintf(name, arrsize(name), u"AssetWorkerCpu%u", i);
        IThread* thread = nullptr;
        // The index travels as the thread's parameter and decides which queue the worker serves.
        ThreadCreate(WorkerThreadProc, reinterpret_cast<void*>(static_cast<uintptr_t>(i)), name, &thread);
        fe.workers[i] = thread;
    }
}

void AssetWorkQueueCpu(AssetWorkItem* item) {
    FrontEnd& fe = Fe();
    {
        CCritSectLock lock(fe.workLock);
        fe.cpuWork.InsertTail(item);
    }
    ASSERTMSG(fe.workers[0], "AssetWorkInitialize was not called.");
    // All CPU workers are woken for one item; whichever gets workLock first takes it, and the
    // others find the queue empty and wait again.
    for (uint32_t i = 0; i < ASSET_WORKER_DISK; ++i) {
        if (IThread* worker = fe.workers[i])
            worker->Wake();
    }
}

void AssetWorkQueueDisk(AssetWorkItem* item) {
    FrontEnd& fe = Fe();
    {
        CCritSectLock lock(fe.workLock);
        fe.diskWork.InsertTail(item);
    }
    IThread* worker = fe.workers[ASSET_WORKER_DISK];
    ASSERTMSG(worker, "AssetWorkInitialize was not called.");
    worker->Wake();
}

bool AssetWorkCancel(AssetWorkItem* item) {
    FrontEnd& fe = Fe();
    CCritSectLock lock(fe.workLock);
    // Workers unlink an item under the same lock, so a linked item has not been taken. False also
    // comes back for an item that was never queued; if it was taken, proc may still be running, so
    // the owner must not free it yet.
    if (!item->link.IsLinked())
        return false;
    item->link.Unlink();
    return true;
}

void AssetWorkShutdown() {
    FrontEnd& fe = Fe();
    // CPU workers go before the disk worker, so a disk item run during shutdown must not queue CPU
    // work: slot 0 is already empty and the assert in AssetWorkQueueCpu would fire.
    for (uint32_t i = 0; i < ASSET_WORKERS; ++i)
        StopThread(&fe.workers[i]);
    CCritSectLock lock(fe.workLock);
    ASSERTMSG(!fe.cpuWork.Head(), "!s_cpuWork.Head()");
    ASSERTMSG(!fe.diskWork.Head(), "!s_diskWork.Head()");
}

//============================================================================
// Default backend
//============================================================================

namespace {

bool DefaultGetInfo(const wchar* path, AssetInfo* info) {
    uint32_t stream = 0;
    // An id of 0 means that the path names no archive file, which sends it to the disk instead.
    if (const FileId fileId = FileConvertPathToId(path, &stream))
        return AssetArchiveGetInfo(fileId, stream, info);
    return AssetLocalGetInfo(path, info);
}

void DefaultLoad(const wchar* path, uint32_t size, void* buffer, IAssetLoadNotify* notify, IAssetHandle** outHandle) {
    CLoadRecord* record = new CLoadRecord(size, buffer, notify);
    // This function's own reference, held until the end, because the loader thread may finish the
    // load and drop its reference before the queueing call returns.
    record->AddRef();
    if (outHandle) {
        // A separate reference for the caller, who must release the handle.
        record->AddRef();
        *outHandle = record;
    }
    uint32_t stream = 0;
    if (const FileId fileId = FileConvertPathToId(path, &stream))
        AssetArchiveLoad(fileId, stream, record);
    else
        AssetLocalLoad(path, record);
    record->Release();
}

// The local road never writes assets: only the streaming backend stores
// what it fetched. A write asked of it is refused, not carried out.
bool DefaultWrite(const wchar*, uint32_t, const void*) {
    LogPrintf(LOG_ERROR, "Asset: writing through the local backend: Not implemented.");
    return false;
}

}  // namespace

void AssetDefaultInitialize() {
    AssetInitialize();
    if (IArchive* archive = FileGetDefaultArchive()) {
        // An archive set earlier is kept in preference to the default one. With no archive at all,
        // disk paths still work and file-id paths fail to load.
        if (!AssetArchiveGet())
            AssetArchiveSetArchive(archive);
    }
    AssetSetBackend(DefaultGetInfo, DefaultLoad, DefaultWrite);
}
