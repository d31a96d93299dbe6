#pragma once
// The asset front end: the door through which the client's modules ask for
// game data files, and the local art root.
//
// A caller names a file by its path (an archive file by its file-id path),
// asks its size, hands in a buffer of that size and, optionally, a notify
// object; the bytes arrive in the buffer and the notify is called on the
// client thread, from AssetPumpNotifications, once the load has ended. One
// backend (registered once) serves the loads; the front end owns the loader
// thread "AssetLoader", the three CPU workers "AssetWorkerCpu0..2" and the
// disk worker "AssetWorkerDisk" with their two work queues.
//
// A load that no source can supply ends as failed: its notify hears it and
// its handle reports it; nothing read from outside ends the process.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"
#include "Core/Collections/List.h"

constexpr uint32_t ART_ROOT_CHARS = 260;

// The local art root, worked out on the first call and kept: the environment
// variable "ArtRoot2" made into a full path ending in "/", or, when it is
// unset, empty or fails, the configured default directory.
const wchar* ArtRoot();
// The default art root used when "ArtRoot2" is unset; takes effect when the
// root is next worked out. Null restores the built-in default, the current
// directory.
void ArtRootSetDefault(const wchar* directory);
// Forgets the kept root so that the next ArtRoot works it out again.
void ArtRootReset();
// The art root and the relative path joined into dst (dstChars characters).
void ArtRootPath(const wchar* relativePath, uint32_t dstChars, wchar* dst);
// The path without its leading art root (compared without case), or the whole
// path; nothing is written when the root does not fit in dstChars. dst may
// be path.
void ArtRootStrip(const wchar* path, uint32_t dstChars, wchar* dst);

// A file's size; only disk files can need more than 32 bits.
struct AssetInfo {
    uint64_t bytes;
};

// The caller's notify: called once, on the client thread, when the load has
// ended. succeeded false: no source could supply the file and the buffer's
// content is undefined.
class IAssetLoadNotify {
public:
    virtual void OnAssetLoaded(void* buffer, uint32_t size, bool succeeded) = 0;
    virtual ~IAssetLoadNotify() = default;
};

// The handle of one load.
class IAssetHandle : public IRefCount {
public:
    // The load has ended (HasFailed tells how).
    virtual bool IsReady() = 0;
    virtual bool HasFailed() = 0;
    // Withdraws a load that has not started; true when it was withdrawn (it
    // is then never loaded and never notified).
    virtual bool Cancel() = 0;
    virtual uint32_t GetSize() = 0;
    virtual void* GetData() = 0;
    // The loaders' report of a failed read of path.
    virtual void OnLoadFailed(const wchar* path) = 0;
    // Called by Complete before the load counts as ready.
    virtual void OnLoadSucceeded() = 0;
};

// Load states.
enum EAssetLoadState : uint32_t {
    ASSET_LOAD_QUEUED = 0,
    ASSET_LOAD_LOADING = 1,
    ASSET_LOAD_READY = 2,
    ASSET_LOAD_CANCELLED = 3,
    ASSET_LOAD_FAILED = 4,
};

namespace Asset {

// A load: its state changes only by compare-exchange, so that a cancel and
// a completion racing on two threads settle on one outcome.
class CLoadRecord : public IAssetHandle {
public:
    CLoadRecord(uint32_t size, void* buffer, IAssetLoadNotify* notify);
    CLoadRecord(const CLoadRecord&) = delete;
    CLoadRecord& operator=(const CLoadRecord&) = delete;

    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override { return m_refCount.count; }
    bool IsReady() override;
    bool HasFailed() override;
    bool Cancel() override;
    uint32_t GetSize() override { return m_size; }
    void* GetData() override { return m_buffer; }
    // Logs the file and ends the load as failed.
    void OnLoadFailed(const wchar* path) override;
    void OnLoadSucceeded() override {}

    // Queued → loading; false when the load was cancelled or has started.
    bool BeginLoad();
    // Loading → ready (after OnLoadSucceeded), then queued for the notify.
    void Complete();
    // Queued or loading → failed, then queued for the notify.
    void Fail();
    uint32_t GetState() const { return m_state; }
    // Calls the notify with the outcome (the pump does, on the client thread).
    void Deliver();

    TLink<CLoadRecord> m_link;

protected:
    ~CLoadRecord() override = default;

private:
    void Finish();

    RefCount m_refCount;
    volatile uint32_t m_state = ASSET_LOAD_QUEUED;
    uint32_t m_size;
    void* m_buffer;
    IAssetLoadNotify* m_notify;
};

// A work item of the loader thread; destroyed after its Load.
class CAssetLoader {
public:
    CAssetLoader() = default;
    CAssetLoader(const CAssetLoader&) = delete;
    CAssetLoader& operator=(const CAssetLoader&) = delete;
    virtual ~CAssetLoader() = default;
    virtual void Load() = 0;

    TLink<CAssetLoader> m_link;
};

}  // namespace Asset

// An item of the worker queues, owned by its submitter: proc(context) runs
// on a worker thread.
struct AssetWorkItem {
    TLink<AssetWorkItem> link;
    void (*proc)(void* context) = nullptr;
    void* context = nullptr;
};

// The backend.
using AssetGetInfoFunc = bool (*)(const wchar* path, AssetInfo* info);
using AssetLoadFunc = void (*)(const wchar* path, uint32_t size, void* buffer, IAssetLoadNotify* notify,
                               IAssetHandle** outHandle);
using AssetWriteFunc = bool (*)(const wchar* path, uint32_t size, const void* data);

// Starts the loader thread and the workers (once) and registers
// AssetShutdown with the platform's shutdown.
void AssetInitialize();
// True between AssetInitialize and AssetShutdown.
bool AssetIsInitialized();
// True while a backend is registered (until AssetShutdown).
bool AssetHasBackend();
// Registers the backend, once (a null write function is logged).
void AssetSetBackend(AssetGetInfoFunc getInfo, AssetLoadFunc load, AssetWriteFunc write);
// True when the backend knows the file (false with no backend); info (may
// be null) gets its size.
bool AssetGetInfo(const wchar* path, AssetInfo* info);
// Starts reading the file into buffer; notify (may be null) is called on
// the client thread; outHandle (may be null) receives a reference to the
// load's handle.
void AssetLoad(const wchar* path, uint32_t size, void* buffer, IAssetLoadNotify* notify, IAssetHandle** outHandle);
// Writes a file through the backend; false when it could not.
bool AssetWrite(const wchar* path, uint32_t size, const void* data);
// Queues a loader for the loader thread (which runs them one at a time, in
// order); the loader is destroyed after its Load.
void AssetQueueLoader(Asset::CAssetLoader* loader);
// On the client thread, once per frame: delivers the ended loads in the
// order they ended, never under the list's lock.
void AssetPumpNotifications();
// Stops the loader thread (queued loads run first) and the workers,
// delivers what has ended, and forgets the backend and the archive. Safe to
// call more than once.
void AssetShutdown();
// A test's observer of AssetPumpNotifications (null: none).
void AssetSetPumpObserver(void (*observer)());

// The worker queues.
constexpr uint32_t ASSET_WORKERS = 4;
void AssetWorkInitialize();
void AssetWorkQueueCpu(AssetWorkItem* item);
void AssetWorkQueueDisk(AssetWorkItem* item);
// True when the item was still queued (it is then withdrawn); false when a
// worker has taken it (it runs).
bool AssetWorkCancel(AssetWorkItem* item);
void AssetWorkShutdown();

// The default backend: the local archive for file-id paths, the disk for
// any other path.
void AssetDefaultInitialize();
