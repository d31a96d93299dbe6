/*
 * Reads whole files in the background and hands their contents to a notify object on the thread
 * that owns the queue. A queued file enters the input list and its request the pending list;
 * StartNext passes requests to pool jobs that open and read, and OnCompleted moves the file to the
 * completed list. ProcessCompleted then makes the callback and frees the data and the file. One
 * lock guards the lists and the cancel state. Jobs do not start the next request themselves: that
 * happens when a file is queued, when ProcessCompleted runs and during shutdown.
 */
#include "Services/QueuedFile/FileQueue.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/List.h"
#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/FileAsync.h"
#include "Core/Platform/Common/FileSys.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Path.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/ThreadPool.h"
#include "Services/File3/File.h"
#include "Services/File3/FileArchive.h"

#include <unistd.h>

#include <cstddef>

namespace QueuedFiles {

namespace {

constexpr uint32_t QUEUED_FILE_MEM_CATEGORY = MEM_CATEGORY_UNCATEGORIZED;
constexpr uint32_t QUEUED_REQUEST_MEM_CATEGORY = 23;
// Sleep between shutdown checks, and the longest pause in WaitFor before other completed files are
// delivered.
constexpr uint32_t WAIT_STEP_MS = 10;

// Jobs handed to the pool and not yet returned, counted over all queues together. A disk job stops
// counting once its asynchronous read is issued, so reads under way do not use up the limit.
volatile uint32_t s_starting = 0;

uint32_t CurrentThreadId() {
    return static_cast<uint32_t>(gettid());
}

}  // namespace

class CFileQueueInt;
class CQueuedFileInternalNotify;

// One requested file, from queueing until its callback has returned. The pointer given to the
// caller is this object, and the queue deletes it after delivery, so it must not be used after
// that.
class CQueuedFile final : public IQueuedFile {
public:
    explicit CQueuedFile(CFileQueueInt* queue, IQueuedFileNotify* notify) : m_queue(queue), m_notify(notify) {}
    ~CQueuedFile() override = default;
    void Cancel() override;

    // Frees the data and closes the file, once.
    void ReleaseResources();

    // Separate links for the two lists; OnCompleted moves the file from one to the other under the
    // lock.
    TLink<CQueuedFile> m_inputLink;
    TLink<CQueuedFile> m_completedLink;
    IArchive* m_archive = nullptr;
    FileId m_fileId = 0;
    uint32_t m_flags = 0;
    uint32_t m_stream = 0;
    // Also tells the two kinds apart: non-empty for a file read from disk, empty for one read by
    // id. StartJob and ReleaseResources both choose by it.
    wchar m_path[PATH_MAX_CHARS] = {};
    uint32_t m_error = 0;
    const void* m_data = nullptr;
    uint32_t m_size = 0;
    File::CFileHandle* m_handle = nullptr;
    IFileAsync* m_file = nullptr;
    CFileQueueInt* m_queue;
    IQueuedFileNotify* m_notify;
    bool m_cancelled = false;
    volatile uint32_t m_closed = 0;
    // While the read has not been started.
    CQueuedFileInternalNotify* m_pending = nullptr;
};

// The start request of one file, which also receives its asynchronous read. It deletes itself in
// Finish, so exactly one Complete or Fail ends it and nothing may touch it afterwards.
class CQueuedFileInternalNotify final : public IFileNotify {
public:
    explicit CQueuedFileInternalNotify(CQueuedFile* file) : m_file(file) {}

    void OnRead(IFileAsync*, uint32_t, uint32_t, uint32_t, uint32_t bytes, void* buffer) override {
        // A partial read counts as a failure: 60 bytes of a 100-byte file are never delivered as
        // data. The buffer stays in m_data, and ReleaseResources frees it.
        if (bytes != m_file->m_size)
            Fail(QUEUED_FILE_ERROR_SHORT_READ);
        else
            Complete(buffer, bytes);
    }
    void Complete(const void* data, uint32_t bytes);
    void Fail(uint32_t code);

    static void ArchiveJob(uintptr_t data);
    static void DiskJob(uintptr_t data);

    CQueuedFile* m_file;
    TLink<CQueuedFileInternalNotify> m_pendingLink;

private:
    // Fails the request when it was cancelled or the queue shuts down; true then.
    bool FailIfStopped();
    void Finish();
};

class CFileQueueInt final : public IFileQueue {
public:
    CFileQueueInt();
    ~CFileQueueInt() override;

    IQueuedFile* QueueReadStream(IArchive* archive, FileId fileId, uint32_t stream, uint32_t flags,
                                 IQueuedFileNotify* notify) override;
    IQueuedFile* QueueReadId(FileId fileId, uint32_t stream, uint32_t flags, IQueuedFileNotify* notify) override {
        return QueueReadStream(nullptr, fileId, stream, flags, notify);
    }
    IQueuedFile* QueueReadPath(const wchar* path, IQueuedFileNotify* notify) override;
    void ProcessCompleted() override;
    void WaitFor(IQueuedFile* file) override;
    IQueuedFile* GetFirstCompleted() override;

    // From the worker or an I/O completion.
    void OnCompleted(CQueuedFile* file);
    // The acquire load pairs with the release store in the destructor; jobs call this without
    // holding the lock.
    bool IsShuttingDown() const { return __atomic_load_n(&m_shuttingDown, __ATOMIC_ACQUIRE) != 0; }

    CCritSect m_lock;

private:
    IQueuedFile* Queue(CQueuedFile* file);
    void StartNext();
    void StartJob(CQueuedFileInternalNotify* request);

    // Holds each file until OnCompleted, whether its job has started or not. The destructor relies
    // on this to know when no job or read can still refer to a file.
    TList<CQueuedFile> m_inputQueue;
    uint32_t m_inputCount = 0;
    // Only requests not yet started. Whoever unlinks one under the lock is the one to start it, so
    // none starts twice.
    TList<CQueuedFileInternalNotify> m_pending;
    TList<CQueuedFile> m_completed;
    uint32_t m_completedCount = 0;
    volatile uint32_t m_shuttingDown = 0;
    uint32_t m_threadId;
    CQueuedFile* m_waitingFor = nullptr;
    Signal m_waitEvent;
};

//============================================================================
// Queued files
//============================================================================

void CQueuedFile::Cancel() {
    // Only marks the file; it still travels through the lists and is deleted as usual. A job that
    // has not begun yet fails without opening anything, while one already reading runs on and its
    // result is dropped.
    CCritSectLock lock(m_queue->m_lock);
    m_cancelled = true;
    m_notify = nullptr;
}

void CQueuedFile::ReleaseResources() {
    // The exchange returns the old value, so only the first call gets past here.
    if (AtomicExchange(&m_closed, 1u))
        return;
    if (m_path[0]) {
        MemFree(const_cast<void*>(m_data));
        if (m_file)
            m_file->CloseKeepSize();
    } else if (m_handle) {
        // The data belongs to the handle and goes back through it, so this must come before the
        // handle is released.
        FileReleaseData(m_handle, m_data);
        HandleRelease(m_handle);
    }
    m_data = nullptr;
    m_file = nullptr;
    m_handle = nullptr;
}

//============================================================================
// Start jobs
//============================================================================

void CQueuedFileInternalNotify::Complete(const void* data, uint32_t bytes) {
    // Written without the lock: the owner thread reads these fields only after taking the file
    // from the completed list, and the lock in OnCompleted makes them visible to it.
    m_file->m_error = 0;
    m_file->m_data = data;
    m_file->m_size = bytes;
    Finish();
}

void CQueuedFileInternalNotify::Fail(uint32_t code) {
    m_file->m_error = code;
    Finish();
}

void CQueuedFileInternalNotify::Finish() {
    // Copied out first, because the request no longer exists after MemDelete.
    CQueuedFile* file = m_file;
    MemDelete(this);
    file->m_queue->OnCompleted(file);
}

// Ends the request itself when it returns true, so the caller must not use the request after that.
bool CQueuedFileInternalNotify::FailIfStopped() {
    bool cancelled;
    {
        CCritSectLock lock(m_file->m_queue->m_lock);
        cancelled = m_file->m_cancelled;
    }
    if (!m_file->m_queue->IsShuttingDown() && !cancelled)
        return false;
    Fail(QUEUED_FILE_ERROR_CANCELLED);
    return true;
}

void CQueuedFileInternalNotify::ArchiveJob(uintptr_t data) {
    auto* request = reinterpret_cast<CQueuedFileInternalNotify*>(data);
    CQueuedFile* file = request->m_file;
    if (!request->FailIfStopped()) {
        uint32_t error = 0;
        File::CFileHandle* handle = FileOpenStream(file->m_archive, file->m_fileId, file->m_stream, file->m_flags,
                                                   nullptr, nullptr, nullptr, &error);
        if (error) {
            if (handle)
                HandleRelease(handle);
            request->Fail(error);
        } else if (!handle) {
            request->Fail(QUEUED_FILE_ERROR_NOT_FOUND);
        } else {
            // Stored before reading, so that a failed read still has its handle released by
            // ReleaseResources.
            file->m_handle = handle;
            uint32_t bytes = 0;
            const void* contents = FileReadAll(handle, &bytes);
            uint32_t streamError = 0;
            // Null contents alone do not mean failure, since an empty stream may give them too.
            // The comma expression calls FileIsReady for its error output and then tests that
            // value.
            if (!contents && (FileIsReady(handle, 0, &streamError), streamError)) {
                // A damaged stream is no empty file.
                file->m_data = nullptr;
                request->Fail(streamError);
            } else {
                request->Complete(contents, bytes);
            }
        }
    }
    // Reached on each path, and touches no request, file or queue, since any of them may be gone
    // by now.
    AtomicDecrement(&s_starting);
}

void CQueuedFileInternalNotify::DiskJob(uintptr_t data) {
    auto* request = reinterpret_cast<CQueuedFileInternalNotify*>(data);
    CQueuedFile* file = request->m_file;
    if (!request->FailIfStopped()) {
        uint32_t error = 0;
        uint64_t size = 0;
        IFileAsync* disk = FileOpenAsync(file->m_path, file->m_flags, FILE_MODE_OPEN_EXISTING, &error, &size);
        if (!disk) {
            // A failed open that reports no error code must still become a failure, as zero in
            // m_error means success.
            request->Fail(error ? error : QUEUED_FILE_ERROR_NOT_FOUND);
        } else if (size > QUEUED_FILE_MAX_BYTES) {
            disk->CloseKeepSize();
            request->Fail(QUEUED_FILE_ERROR_TOO_LARGE);
        } else {
            file->m_file = disk;
            file->m_size = static_cast<uint32_t>(size);
            // An empty file still gets a one-byte buffer, so its receiver sees a pointer with size
            // 0 and no read is issued.
            void* buffer = MEM_ALLOC(MEM_ARENA_DEFAULT, size ? file->m_size : 1, QUEUED_FILE_MEM_CATEGORY);
            if (!size) {
                request->Complete(buffer, 0);
            } else {
                // Buffer and size must be in place before ReadAsync: the completion may run at
                // once on another thread, compares against m_size, and deletes the request.
                file->m_data = buffer;
                disk->ReadAsync(0, file->m_size, buffer, request, nullptr);
            }
        }
    }
    AtomicDecrement(&s_starting);
}

//============================================================================
// The queue
//============================================================================

CFileQueueInt::CFileQueueInt() : m_threadId(CurrentThreadId()) {
    // The lists are threaded through links inside the objects, so each needs its link's offset
    // before the first insert.
    m_inputQueue.SetLinkOffset(ListLinkOffset(&CQueuedFile::m_inputLink));
    m_completed.SetLinkOffset(ListLinkOffset(&CQueuedFile::m_completedLink));
    m_pending.SetLinkOffset(ListLinkOffset(&CQueuedFileInternalNotify::m_pendingLink));
    SignalCreate(&m_waitEvent, 0, 1, nullptr);
}

CFileQueueInt::~CFileQueueInt() {
    ASSERTMSG(m_threadId == CurrentThreadId(), "m_threadId == ThreadGetCurrentId()");
    // From here new reads are refused and jobs that have not begun fail quickly. Reads already
    // issued must still finish, because they write into buffers the files own.
    __atomic_store_n(&m_shuttingDown, 1u, __ATOMIC_RELEASE);
    for (;;) {
        {
            CCritSectLock lock(m_lock);
            if (m_inputQueue.IsEmpty())
                break;
        }
        // Each pass starts at most one waiting request, which then fails and moves its file out of
        // the input list.
        StartNext();
        ThreadSleep(WAIT_STEP_MS);
    }
    CCritSectLock lock(m_lock);
    while (CQueuedFile* file = m_completed.Head()) {
        file->m_completedLink.Unlink();
        // A cancelled file has no notify left and is dropped silently; the others are told of the
        // cancellation, even if their data had arrived.
        if (file->m_notify)
            file->m_notify->OnError(QUEUED_FILE_ERROR_CANCELLED);
        file->ReleaseResources();
        MemDelete(file);
    }
    SignalDestroy(&m_waitEvent);
}

IQueuedFile* CFileQueueInt::Queue(CQueuedFile* file) {
    auto* request = MEM_NEW(MEM_ARENA_DEFAULT, QUEUED_REQUEST_MEM_CATEGORY, CQueuedFileInternalNotify)(file);
    {
        CCritSectLock lock(m_lock);
        file->m_pending = request;
        m_inputQueue.InsertTail(file);
        ++m_inputCount;
        m_pending.InsertTail(request);
    }
    // Starts the oldest waiting request, which need not be this one. The returned file stays valid
    // even if it completes at once, since completion only moves it to another list.
    StartNext();
    return file;
}

IQueuedFile* CFileQueueInt::QueueReadStream(IArchive* archive, FileId fileId, uint32_t stream, uint32_t flags,
                                            IQueuedFileNotify* notify) {
    if (IsShuttingDown()) {
        // Refusals arrive through notify before the null return, not later from ProcessCompleted.
        notify->OnError(QUEUED_FILE_ERROR_CANCELLED);
        return nullptr;
    }
    auto* file = MEM_NEW(MEM_ARENA_DEFAULT, QUEUED_FILE_MEM_CATEGORY, CQueuedFile)(this, notify);
    // Just the pointer is stored and no reference is taken here; ArchiveJob uses it later, so the
    // archive must outlive the open.
    file->m_archive = archive;
    file->m_fileId = fileId;
    file->m_stream = stream;
    file->m_flags = flags;
    return Queue(file);
}

IQueuedFile* CFileQueueInt::QueueReadPath(const wchar* path, IQueuedFileNotify* notify) {
    uint32_t stream = 0;
    // A path that converts to a non-zero id is read by that id; the others are treated as files on
    // disk.
    if (const FileId fileId = FileConvertPathToId(path, &stream))
        return QueueReadId(fileId, stream, QUEUED_FILE_PATH_FLAGS, notify);
    if (IsShuttingDown()) {
        notify->OnError(QUEUED_FILE_ERROR_CANCELLED);
        return nullptr;
    }
    wchar full[PATH_MAX_CHARS];
    if (!PathGetFullPath(path, PATH_MAX_CHARS, full)) {
        notify->OnError(QUEUED_FILE_ERROR_NOT_FOUND);
        return nullptr;
    }
    auto* file = MEM_NEW(MEM_ARENA_DEFAULT, QUEUED_FILE_MEM_CATEGORY, CQueuedFile)(this, notify);
    StrCopy(file->m_path, full, PATH_MAX_CHARS);
    file->m_flags = QUEUED_FILE_PATH_FLAGS;
    return Queue(file);
}

void CFileQueueInt::StartJob(CQueuedFileInternalNotify* request) {
    // Counted before the job is queued, because the job may run and decrement before the call
    // returns.
    AtomicIncrement(&s_starting);
    if (request->m_file->m_path[0])
        ThreadQueueApc(CQueuedFileInternalNotify::DiskJob, reinterpret_cast<uintptr_t>(request));
    else
        ThreadQueueApc(CQueuedFileInternalNotify::ArchiveJob, reinterpret_cast<uintptr_t>(request));
}

void CFileQueueInt::StartNext() {
    // A request held back here stays in m_pending until a later call, so the owner has to keep
    // calling ProcessCompleted.
    if (__atomic_load_n(&s_starting, __ATOMIC_ACQUIRE) >= QUEUED_FILE_MAX_STARTING)
        return;
    CQueuedFileInternalNotify* request;
    {
        CCritSectLock lock(m_lock);
        request = m_pending.Head();
        if (!request)
            return;
        request->m_pendingLink.Unlink();
        request->m_file->m_pending = nullptr;
    }
    StartJob(request);
}

// Once the lock is released the owner thread may deliver and delete the file, so the caller must
// not touch it again.
void CFileQueueInt::OnCompleted(CQueuedFile* file) {
    CCritSectLock lock(m_lock);
    file->m_inputLink.Unlink();
    --m_inputCount;
    ++m_completedCount;
    if (file == m_waitingFor) {
        // Goes to the head so that the waiting thread delivers it before the files that finished
        // earlier.
        m_completed.InsertHead(file);
        SignalSet(&m_waitEvent);
    } else {
        m_completed.InsertTail(file);
    }
}

void CFileQueueInt::ProcessCompleted() {
    ASSERTMSG(m_threadId == CurrentThreadId(), "m_threadId == ThreadGetCurrentId()");
    for (;;) {
        CQueuedFile* file;
        bool cancelled;
        IQueuedFileNotify* notify;
        {
            CCritSectLock lock(m_lock);
            file = m_completed.Head();
            if (!file)
                break;
            // Unlinked before the callback, so a nested ProcessCompleted cannot deliver it twice.
            // The callback runs without the lock, which leaves other threads free to complete
            // files meanwhile.
            file->m_completedLink.Unlink();
            --m_completedCount;
            cancelled = file->m_cancelled;
            notify = file->m_notify;
        }
        ASSERTMSG(!m_inputQueue.IsLinked(file), "!m_inputQueue.IsLinked(queuedFile)");
        if (!cancelled && notify) {
            if (!IsShuttingDown()) {
                ASSERTMSG(!file->m_closed, "!queuedFile->m_closed");
                if (file->m_error)
                    notify->OnError(file->m_error);
                else
                    notify->OnData(file->m_size, file->m_data);
            } else {
                notify->OnError(QUEUED_FILE_ERROR_CANCELLED);
            }
        }
        // The data dies here, right after the callback, so a receiver that needs it longer has to
        // copy it.
        file->ReleaseResources();
        MemDelete(file);
    }
    StartNext();
}

void CFileQueueInt::WaitFor(IQueuedFile* queuedFile) {
    ASSERTMSG(m_threadId == CurrentThreadId(), "m_threadId == ThreadGetCurrentId()");
    // Waits do not nest: a callback delivered from inside WaitFor must not call WaitFor itself.
    ASSERTMSG(!m_waitingFor, "!m_waitingFor");
    // A file already delivered is gone: it is looked for, never touched.
    CQueuedFile* file = nullptr;
    CQueuedFileInternalNotify* request = nullptr;
    bool inInput = false;
    bool inCompleted = false;
    {
        CCritSectLock lock(m_lock);
        for (CQueuedFile* queued = m_inputQueue.Head(); queued; queued = m_inputQueue.Next(queued)) {
            if (static_cast<IQueuedFile*>(queued) == queuedFile) {
                file = queued;
                inInput = true;
                break;
            }
        }
        if (inInput) {
            // Non-null means not started yet. Taking it off the pending list under the lock keeps
            // StartNext from starting it as well.
            if ((request = file->m_pending) != nullptr) {
                request->m_pendingLink.Unlink();
                file->m_pending = nullptr;
            }
            // Set under the same lock that found the file in the input list, so its completion
            // cannot slip by unnoticed: OnCompleted runs later and sees this value.
            m_waitingFor = file;
        } else {
            for (CQueuedFile* done = m_completed.Head(); done && !inCompleted; done = m_completed.Next(done))
                inCompleted = static_cast<IQueuedFile*>(done) == queuedFile;
        }
    }
    // Started at once, whatever else is starting.
    if (request)
        StartJob(request);
    if (!inInput) {
        // One already delivered leaves the other completed files where they are.
        if (inCompleted)
            ProcessCompleted();
        return;
    }
    // Other files are delivered while waiting. The wanted one may already go out in this call; its
    // signal stays set and then ends the loop.
    for (;;) {
        ProcessCompleted();
        if (SignalWaitTimeout(&m_waitEvent, WAIT_STEP_MS))
            break;
    }
    {
        CCritSectLock lock(m_lock);
        m_waitingFor = nullptr;
    }
    // Delivers the file when it completed during the last wait, after the loop's own call had run.
    ProcessCompleted();
}

// Only looks: the file stays in the list, and the pointer is good until the owner thread next
// processes completed files. Cancelled files are passed over.
IQueuedFile* CFileQueueInt::GetFirstCompleted() {
    CCritSectLock lock(m_lock);
    for (CQueuedFile* file = m_completed.Head(); file; file = m_completed.Next(file)) {
        if (!file->m_cancelled)
            return file;
    }
    return nullptr;
}

}  // namespace QueuedFiles

//============================================================================
// CFileQueue
//============================================================================

CFileQueue::CFileQueue() : m_queue(MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, QueuedFiles::CFileQueueInt)()) {}

CFileQueue::~CFileQueue() {
    if (m_queue)
        CFileQueue::Shutdown();
}

void CFileQueue::Shutdown() {
    QueuedFiles::CFileQueueInt* queue = m_queue;
    // Cleared before the delete, so a callback made by the queue's destructor that calls back into
    // this object meets the assertion instead of a half-destroyed queue.
    m_queue = nullptr;
    MemDelete(queue);
}

IQueuedFile* CFileQueue::QueueReadStream(IArchive* archive, FileId fileId, uint32_t stream, uint32_t flags,
                                         IQueuedFileNotify* notify) {
    ASSERTMSG(m_queue, "m_queue");
    return m_queue->QueueReadStream(archive, fileId, stream, flags, notify);
}

IQueuedFile* CFileQueue::QueueReadId(FileId fileId, uint32_t stream, uint32_t flags, IQueuedFileNotify* notify) {
    ASSERTMSG(m_queue, "m_queue");
    return m_queue->QueueReadId(fileId, stream, flags, notify);
}

IQueuedFile* CFileQueue::QueueReadPath(const wchar* path, IQueuedFileNotify* notify) {
    ASSERTMSG(m_queue, "m_queue");
    return m_queue->QueueReadPath(path, notify);
}

void CFileQueue::ProcessCompleted() {
    ASSERTMSG(m_queue, "m_queue");
    m_queue->ProcessCompleted();
}

void CFileQueue::WaitFor(IQueuedFile* file) {
    ASSERTMSG(m_queue, "m_queue");
    m_queue->WaitFor(file);
}

IQueuedFile* CFileQueue::GetFirstCompleted() {
    ASSERTMSG(m_queue, "m_queue");
    return m_queue->GetFirstCompleted();
}
