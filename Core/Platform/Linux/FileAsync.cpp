// Asynchronous files on the File pool. A transfer runs as pread/pwrite on
// the thread that starts it (a File pool thread for the asynchronous forms,
// the caller for Read and Write) and then posts its completion to the File
// pool, where CIoConn retires it in issue order.

#include "Core/Platform/Common/FileAsync.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/List.h"
#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/FileSys.h"
#include "Core/Platform/Common/IoConn.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Path.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/ThreadPool.h"
#include "Core/Platform/Linux/Futex.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint32_t MEM_CATEGORY_FILE_CORE = 22;
// File times count ticks of 100 ns from 1601; this is the count at the Unix epoch, 1970.
constexpr uint64_t FILETIME_UNIX_EPOCH = 116444736000000000ull;
constexpr uint32_t FILE_FLUSH_EVERY_MASK = 0xFF;
constexpr uint32_t FILE_POLL_MS = 10;
// Room for a path in UTF-8 and for a message that quotes one.
constexpr uint32_t FILE_PATH_UTF8_BYTES = PATH_MAX_CHARS * 3 + 1;
constexpr uint32_t FILE_MESSAGE_BYTES = FILE_PATH_UTF8_BYTES + 64;

// The operation record.
struct IoFileOp {
    // The type is also the state of a transfer. The two ASYNC values mean not started: a
    // completion that finds one starts the transfer. FileIssue turns it into plain READ or WRITE,
    // and the next completion then means that the transfer has ended. A shortage can turn the
    // plain type back, so that the File pool starts the record again.
    enum EType : uint32_t {
        TYPE_READ = 0,
        TYPE_WRITE = 1,
        TYPE_READ_ASYNC = 2,
        TYPE_WRITE_ASYNC = 3,
        TYPE_FENCE = 4,
        TYPE_SET_SIZE = 5,
    };

    // Must stay first: OnIoComplete and OnSetSizeDone cast an IoOp pointer straight to the record
    // around it.
    IoOp op;
    uint32_t type;
    IFileNotify* notify;
    // Fence records end here.
    uint64_t offset;
    // Size records end here.
    uint32_t bytes;
    // The caller's memory, not a copy; it must stay valid until the blocking call returns or the
    // notify call is made.
    uint8_t* buffer;
    // Null for a request that is not split or whose own stretch is done, the record itself for a
    // split request whose own stretch is still in work, and the request for a piece.
    // OnTransferDone tells the cases apart by this.
    IoFileOp* parent;
    // Pieces of a split request not yet completed; the request cannot finish before this is 0.
    uint32_t childCount;
    uint32_t chunk;
    // Read and Write: the issuing thread runs the transfer and waits for it.
    uint32_t blocking;
    // The request's leading part known to be transferred (bytes when all was).
    uint32_t complete;
};

// Fence and size records are allocated only up to these offsets, so code that walks the list must
// look at the type before it reads a later field. A fence has no offset, and neither kind has
// bytes, buffer or parent.
constexpr uint32_t IOFILEOP_FENCE_BYTES = offsetof(IoFileOp, offset);
constexpr uint32_t IOFILEOP_SIZE_BYTES = offsetof(IoFileOp, bytes);

// Open files, with the lock taken after a file's own lock is left.
CriticalSection s_openFilesLock = {PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP};
// Fence and size operations not yet executed.
volatile int32_t s_pendingBarriers = 0;
// Counts operations retired (a fence, a size change, a transfer), so that
// the shutdown's wait for none pending is woken.
volatile uint32_t s_retired = 0;
// Size operations executed; every 256th flushes the file first.
volatile uint32_t s_sizeOpsExecuted = 0;
// Cleared by the first disk error that is logged.
volatile int32_t s_logFirstDiskError = 1;
FileAsyncFailHook volatile s_failHook = nullptr;

// The count goes up before the wake, and the shutdown reads it before it checks what is pending.
// An operation that retires between that check and the wait has changed the value, so the futex
// wait returns at once instead of missing the wake.
void FileNoteRetired() {
    AtomicIncrement(&s_retired);
    FutexWake(&s_retired, INT32_MAX);
}

// One second and 250 ns after the epoch gives FILETIME_UNIX_EPOCH + 10000002; what is left below
// 100 ns is dropped.
uint64_t FileTimeFromTimespec(const timespec& time) {
    const int64_t ticks = static_cast<int64_t>(time.tv_sec) * 10000000 + time.tv_nsec / 100;
    return static_cast<uint64_t>(static_cast<int64_t>(FILETIME_UNIX_EPOCH) + ticks);
}

timespec TimespecFromFileTime(uint64_t fileTime) {
    const int64_t ticks = static_cast<int64_t>(fileTime - FILETIME_UNIX_EPOCH);
    int64_t seconds = ticks / 10000000;
    int64_t rest = ticks % 10000000;
    // Division rounds toward zero, but tv_nsec may not be negative. One tick before the epoch
    // gives seconds 0 and rest -1, which becomes seconds -1 and rest 9999999, that is 999999900
    // ns.
    if (rest < 0) {
        rest += 10000000;
        --seconds;
    }
    timespec time;
    time.tv_sec = static_cast<time_t>(seconds);
    time.tv_nsec = static_cast<long>(rest * 100);
    return time;
}

// Shortages that pass: the request is tried again, in pieces.
bool FileIsTransientError(int error) {
    return error == ENOMEM || error == EAGAIN || error == ENOBUFS;
}

// The handle or the buffer is not what the program handed in: nothing to
// survive. Every other failure is a condition of the disk and its data.
bool FileIsProgramError(int error) {
    return error == EBADF || error == EFAULT;
}

// A directory ends as not found either way: opening it for writing fails with EISDIR, while
// opening it for reading succeeds and FileOpenAsync then turns it away as no regular file. EEXIST
// comes from FILE_MODE_CREATE_NEW on a name that is taken. A value not listed is logged and counts
// as a bad path.
uint32_t FileErrorFromErrno(int error) {
    switch (error) {
        case ENOENT:
        case EISDIR:
        case ENXIO:
        case ENODEV:
            return FILE_ERROR_NOT_FOUND;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return FILE_ERROR_BAD_PATH;
        case EACCES:
        case EPERM:
        case EEXIST:
        case EROFS:
            return FILE_ERROR_ACCESS;
        case ETXTBSY:
        case EWOULDBLOCK:
            return FILE_ERROR_SHARING;
        default:
            LogPrintf(LOG_PERF, "Unexpected Win32 error [%#x]", static_cast<unsigned>(error));
            return FILE_ERROR_BAD_PATH;
    }
}

// A missing file whose directory is missing too is a bad path.
uint32_t FileErrorFromOpen(int error, const char* path) {
    if (error != ENOENT)
        return FileErrorFromErrno(error);
    char parent[FILE_PATH_UTF8_BYTES];
    StrCopy(parent, path, sizeof(parent));
    char* slash = StrChrR(parent, '/');
    if (!slash)
        return FILE_ERROR_NOT_FOUND;
    // Cuts off the last name: "/a/b/x" becomes "/a/b". For "/x" the slash itself is kept, so that
    // the root is looked up and not an empty string.
    slash[slash == parent ? 1 : 0] = 0;
    struct stat info;
    return stat(parent, &info) == 0 && S_ISDIR(info.st_mode) ? FILE_ERROR_NOT_FOUND : FILE_ERROR_BAD_PATH;
}

//============================================================================
// Share modes
//============================================================================

// What one open asks of the file and allows others.
struct FileShare {
    // Device and inode name the file itself, so two paths to it, through a hard or symbolic link,
    // meet in the same entry.
    dev_t dev;
    ino_t ino;
    bool read;
    bool write;
    bool shareRead;
    bool shareWrite;
};

// The opens of one file in this process.
struct FileShareEntry {
    dev_t dev;
    ino_t ino;
    // How many opens read, write, deny others reading and deny others writing. One open can count
    // in several; the entry goes when all four are 0.
    uint32_t readers;
    uint32_t writers;
    uint32_t denyRead;
    uint32_t denyWrite;
};

// Guards s_shares. FileShareAcquire holds it from the check to the counting, so that two opens in
// this process cannot both pass the check.
CriticalSection s_shareLock = {PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP};
TFArray<FileShareEntry> s_shares;

// Other processes of this program see an open by read locks on marker bytes
// far beyond any data: one for each access it holds and each it denies.
constexpr off_t FILE_LOCK_HAS_READ = 0x7FFFFFFFFFFFFF00ll;
// The order matches the marks array in FileShareLockOthers, which uses the index as the distance
// from FILE_LOCK_HAS_READ.
constexpr off_t FILE_LOCK_HAS_WRITE = FILE_LOCK_HAS_READ + 1;
constexpr off_t FILE_LOCK_DENY_READ = FILE_LOCK_HAS_READ + 2;
constexpr off_t FILE_LOCK_DENY_WRITE = FILE_LOCK_HAS_READ + 3;
constexpr off_t FILE_LOCK_MARKS = 4;

// Open file description locks belong to the open and not to the process: closing another
// descriptor of the same file does not drop them, closing this one does. The zeroed structure
// matters, as these commands require l_pid to be 0.
int FileLockRange(int fd, short type, off_t start, off_t length) {
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    int result;
    while ((result = fcntl(fd, F_OFD_SETLK, &lock)) != 0 && errno == EINTR) {
    }
    return result;
}

// True when another open file description holds a marker.
bool FileLockHeldByOthers(int fd, off_t mark) {
    struct flock lock = {};
    // Asking about a write lock makes another open's read lock show as a conflict. The question
    // locks nothing, and this open's own locks are not reported. If it fails, the marker counts as
    // not held.
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = mark;
    lock.l_len = 1;
    if (fcntl(fd, F_OFD_GETLK, &lock) != 0)
        return false;
    return lock.l_type != F_UNLCK;
}

// Sets this open's markers, then looks for conflicting ones. Of two opens
// racing, at least one sees the other. Where the file system has no locks,
// only opens within this process are checked.
bool FileShareLockOthers(int fd, const FileShare& share) {
    const bool marks[FILE_LOCK_MARKS] = {share.read, share.write, !share.shareRead, !share.shareWrite};
    for (off_t i = 0; i < FILE_LOCK_MARKS; ++i) {
        if (!marks[i] || FileLockRange(fd, F_RDLCK, FILE_LOCK_HAS_READ + i, 1) == 0)
            continue;
        // Markers are read locks, so opens do not keep each other from setting them. EAGAIN or
        // EACCES means that a conflicting lock is held, and the open is refused; after any other
        // error it goes ahead on the in-process check alone. errno is saved first because the
        // unlock may change it.
        const int error = errno;
        FileLockRange(fd, F_UNLCK, FILE_LOCK_HAS_READ, FILE_LOCK_MARKS);
        return error != EAGAIN && error != EACCES;
    }
    const bool conflict = (share.read && FileLockHeldByOthers(fd, FILE_LOCK_DENY_READ)) ||
                          (share.write && FileLockHeldByOthers(fd, FILE_LOCK_DENY_WRITE)) ||
                          (!share.shareRead && FileLockHeldByOthers(fd, FILE_LOCK_HAS_READ)) ||
                          (!share.shareWrite && FileLockHeldByOthers(fd, FILE_LOCK_HAS_WRITE));
    if (conflict)
        FileLockRange(fd, F_UNLCK, FILE_LOCK_HAS_READ, FILE_LOCK_MARKS);
    return !conflict;
}

FileShareEntry* FileShareFind(const FileShare& share) {
    for (FileShareEntry& entry : s_shares) {
        if (entry.dev == share.dev && entry.ino == share.ino)
            return &entry;
    }
    return nullptr;
}

// FILE_ERROR_NONE when the open may go ahead; it then counts until released.
uint32_t FileShareAcquire(int fd, const FileShare& share) {
    CCritSectLock lock(&s_shareLock);
    FileShareEntry* entry = FileShareFind(share);
    // A writer that shares reading leaves readers 1, writers 1, denyRead 0 and denyWrite 1. A
    // second open that only reads but does not share writing is refused, because writers is 1;
    // with FILE_OPEN_SHARE_WRITE it passes and readers becomes 2.
    if (entry && ((share.read && entry->denyRead) || (share.write && entry->denyWrite) ||
                  (!share.shareRead && entry->readers) || (!share.shareWrite && entry->writers)))
        return FILE_ERROR_SHARING;
    if (!FileShareLockOthers(fd, share))
        return FILE_ERROR_SHARING;
    if (!entry) {
        s_shares.Add(FileShareEntry{share.dev, share.ino, 0, 0, 0, 0});
        entry = &s_shares.Top();
    }
    entry->readers += share.read;
    entry->writers += share.write;
    entry->denyRead += !share.shareRead;
    entry->denyWrite += !share.shareWrite;
    return FILE_ERROR_NONE;
}

// Takes the counts back by the same flags that added them, so share must be the value that was
// acquired.
void FileShareRelease(const FileShare& share) {
    CCritSectLock lock(&s_shareLock);
    FileShareEntry* entry = FileShareFind(share);
    ASSERT(entry);
    if (!entry)
        return;
    entry->readers -= share.read;
    entry->writers -= share.write;
    entry->denyRead -= !share.shareRead;
    entry->denyWrite -= !share.shareWrite;
    if (entry->readers || entry->writers || entry->denyRead || entry->denyWrite)
        return;
    s_shares.DeleteUnordered(static_cast<uint32_t>(entry - s_shares.Ptr()));
    if (!s_shares.Count())
        s_shares.Free();
}

}  // namespace

namespace Platform {

//============================================================================
// CFileAsync
//============================================================================

class CFileAsync final : public CIoConn, public IFileAsync {
public:
    CFileAsync(int handle, uint32_t openFlags, const wchar* path, uint64_t writeTime, const FileShare& share);
    ~CFileAsync() override = default;

    // IFileAsync
    uint64_t GetWriteTime() override;
    void SetWriteTime(uint64_t fileTime) override;
    void Close(uint64_t newSize) override;
    void CloseKeepSize() override { Close(FILE_SIZE_NONE); }
    uint32_t Read(uint64_t offset, uint32_t bytes, void* buffer) override;
    uint32_t Write(uint64_t offset, uint32_t bytes, const void* buffer) override;
    void ReadAsync(uint64_t offset, uint32_t bytes, void* buffer, IFileNotify* notify, uint32_t* ioId) override;
    void WriteAsync(uint64_t offset, uint32_t bytes, const void* buffer, IFileNotify* notify,
                    uint32_t* ioId) override;
    void Fence(IFileNotify* notify, uint32_t* ioId) override;
    void SetSize(uint64_t newEnd, IFileNotify* notify, uint32_t* ioId) override;
    void Barrier(IFileNotify* notify, uint32_t* ioId) override { SetSize(FILE_SIZE_NONE, notify, ioId); }
    int WaitIo(uint32_t ioId, uint32_t timeoutMs) override;

    // CIoConn
    int OnIoComplete(IoOp* op, uint32_t bytes) override;
    void OnIoIdle() override;

    // Frees an object that never went into service.
    void Discard();
    const wchar* GetPath() const { return m_path; }

    TLink<CFileAsync> m_openLink;

private:
    void AssertOpen() const;
    IoFileOp* NewTransfer(uint32_t type, uint64_t offset, uint32_t bytes, const void* buffer, IFileNotify* notify,
                          uint32_t blocking);
    // Gives the record its I/O id and lists it; 1 when it is first.
    int AddIoOp(IoFileOp* op, uint32_t* ioId);
    void Post(IoFileOp* op, uint32_t bytes);
    void CloseHandle();

    // Transfers the record's stretch; the bytes moved, with the errno value
    // of a failure in *error.
    uint32_t Transfer(IoFileOp* op, int* error);
    // Starts a transfer; for a blocking one returns the request's leading
    // part that was transferred.
    uint32_t FileIssue(IoFileOp* op);
    uint32_t FileIssueInPieces(IoFileOp* op);
    void FileReportDiskError(const IoFileOp* op, int error);
    // Hands the outcome to the File pool.
    void FileComplete(IoFileOp* op, uint32_t bytes, int error);
    int OnTransferDone(IoFileOp* op, uint32_t bytes);
    int OnSetSizeDone(IoFileOp* op);
    void FileSetEnd(uint64_t newEnd);

    uint32_t m_openFlags;
    wchar m_path[PATH_MAX_CHARS];
    volatile uint32_t m_open;
    uint64_t m_writeTime;
    // Size operations listed and not yet executed, changed under the connection's lock. While it
    // is not 0, WriteAsync lists its writes without starting them.
    uint32_t m_pendingSetSize;
    FileShare m_share;
};

TList<CFileAsync>& FileAsyncOpenFiles() {
    static TList<CFileAsync> s_openFiles(ListLinkOffset(&CFileAsync::m_openLink));
    return s_openFiles;
}

CFileAsync::CFileAsync(int handle, uint32_t openFlags, const wchar* path, uint64_t writeTime,
                       const FileShare& share)
    : CIoConn(handle, 0), m_openFlags(openFlags), m_open(1), m_writeTime(writeTime), m_pendingSetSize(0),
      m_share(share) {
    StrCopy(m_path, path, PATH_MAX_CHARS);
}

void CFileAsync::AssertOpen() const {
    ASSERTMSG(__atomic_load_n(&m_open, __ATOMIC_ACQUIRE), "m_open");
}

// Gives the time read at the open or last passed to SetWriteTime; writes through this object do
// not move it.
uint64_t CFileAsync::GetWriteTime() {
    Lock();
    const uint64_t writeTime = m_writeTime;
    Unlock();
    return writeTime;
}

void CFileAsync::SetWriteTime(uint64_t fileTime) {
    Lock();
    AssertOpen();
    ASSERTMSG(GetHandle() != IO_INVALID_HANDLE, "GetHandle() != INVALID_HANDLE_VALUE");
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1] = TimespecFromFileTime(fileTime);
    if (futimens(GetHandle(), times) != 0)
        LogPrintf(LOG_ERROR, u"Disk %s failed %u: file '%s'", u"time", static_cast<unsigned>(errno), m_path);
    m_writeTime = fileTime;
    Unlock();
}

// Does nothing the second time. Closing the descriptor also drops the marker locks that other
// processes see; the counts for this process follow.
void CFileAsync::CloseHandle() {
    if (m_handle != IO_INVALID_HANDLE) {
        close(m_handle);
        m_handle = IO_INVALID_HANDLE;
        FileShareRelease(m_share);
    }
}

void CFileAsync::Close(uint64_t newSize) {
    Lock();
    AssertOpen();
    __atomic_store_n(&m_open, 0u, __ATOMIC_RELEASE);
    // Requests must have delivered their outcome before the file is closed; the first that has not
    // is reported. Blocking transfers carry the flag from the start, so one whose caller has
    // returned while its completion is still under way does not count.
    for (IoOp* op = FirstOp(); op; op = NextOp(op)) {
        if ((op->flags & IOOP_FLAG_PENDING) && !(op->flags & IOOP_FLAG_DELIVERED)) {
            char text[FILE_MESSAGE_BYTES];
            StrPrintf(text, sizeof(text), "CFileAsync::Close, %S", m_path);
            AssertFail(text, __FILE__, __LINE__);
            break;
        }
    }
    // The size must be set while the descriptor is still open.
    if (newSize != FILE_SIZE_NONE)
        FileSetEnd(newSize);
    CloseHandle();
    Unlock();
    {
        CCritSectLock lock(&s_openFilesLock);
        m_openLink.Unlink();
    }
    // Gives back the reference taken in FileOpenAsync. OnIoIdle may free the object as a result,
    // so nothing may touch it afterwards.
    ReleaseIoRef();
}

// Runs before the first AddIoRef, so there is no reference whose release could lead to OnIoIdle.
// It undoes by hand what FileOpenAsync did: descriptor, share counts, list link and open count.
void CFileAsync::Discard() {
    CloseHandle();
    {
        CCritSectLock lock(&s_openFilesLock);
        m_openLink.Unlink();
    }
    PerfDecrement(PERF_FILE_OPEN);
    MemDelete(this);
}

void CFileAsync::OnIoIdle() {
    PerfDecrement(PERF_FILE_OPEN);
    {
        CCritSectLock lock(&s_openFilesLock);
        m_openLink.Unlink();
    }
    MemDelete(this);
}

IoFileOp* CFileAsync::NewTransfer(uint32_t type, uint64_t offset, uint32_t bytes, const void* buffer,
                                  IFileNotify* notify, uint32_t blocking) {
    auto* op = static_cast<IoFileOp*>(MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(IoFileOp), MEM_CATEGORY_FILE_CORE));
    IoOpInit(&op->op, static_cast<uint32_t>(offset), static_cast<uint32_t>(offset >> 32), 1, Signal{});
    op->type = type;
    op->notify = notify;
    op->offset = offset;
    op->bytes = bytes;
    op->buffer = static_cast<uint8_t*>(const_cast<void*>(buffer));
    op->parent = nullptr;
    op->childCount = 0;
    op->chunk = bytes;
    op->blocking = blocking;
    op->complete = bytes;
    // A blocking transfer has delivered its outcome once its caller returns.
    if (blocking)
        op->op.flags |= IOOP_FLAG_DELIVERED;
    return op;
}

int CFileAsync::AddIoOp(IoFileOp* op, uint32_t* ioId) {
    Lock();
    // The id is given and the record listed under one hold of the lock, so ids and list have the
    // same order. The caller's variable is set before the record is listed, and so before any
    // notify call for it.
    op->op.ioId = NextIoId();
    if (ioId)
        *ioId = op->op.ioId;
    AddOp(&op->op);
    const int first = FirstOp() == &op->op;
    Unlock();
    return first;
}

// The record may be finished and freed by the time this returns; callers do not touch it
// afterwards.
void CFileAsync::Post(IoFileOp* op, uint32_t bytes) {
    // Without a pool (never while files are open) the completion runs here.
    if (!PostCompletion(&op->op, bytes))
        DispatchCompletion(&op->op, bytes);
}

uint32_t CFileAsync::Read(uint64_t offset, uint32_t bytes, void* buffer) {
    AssertOpen();
    IoFileOp* op = NewTransfer(IoFileOp::TYPE_READ, offset, bytes, buffer, nullptr, 1);
    // Counted before the record is listed and run, because the shutdown takes a byte count of 0 to
    // mean that no transfer is pending.
    PerfAdd(PERF_FILE_READ_BYTES, bytes);
    PerfIncrement(PERF_FILE_READS);
    AddIoOp(op, nullptr);
    // The result is short at the end of the file: reading 100 bytes at offset 60 of an 80-byte
    // file returns 20, without an error.
    return FileIssue(op);
}

uint32_t CFileAsync::Write(uint64_t offset, uint32_t bytes, const void* buffer) {
    AssertOpen();
    IoFileOp* op = NewTransfer(IoFileOp::TYPE_WRITE, offset, bytes, buffer, nullptr, 1);
    PerfAdd(PERF_FILE_WRITE_BYTES, bytes);
    PerfIncrement(PERF_FILE_WRITES);
    AddIoOp(op, nullptr);
    return FileIssue(op);
}

void CFileAsync::ReadAsync(uint64_t offset, uint32_t bytes, void* buffer, IFileNotify* notify, uint32_t* ioId) {
    AssertOpen();
    IoFileOp* op = NewTransfer(IoFileOp::TYPE_READ_ASYNC, offset, bytes, buffer, notify, 0);
    PerfAdd(PERF_FILE_READ_BYTES, bytes);
    PerfIncrement(PERF_FILE_READS);
    AddIoOp(op, ioId);
    // Posted with the ASYNC type still set, so the completion starts the read instead of ending
    // it.
    Post(op, 0);
}

void CFileAsync::WriteAsync(uint64_t offset, uint32_t bytes, const void* buffer, IFileNotify* notify,
                            uint32_t* ioId) {
    AssertOpen();
    IoFileOp* op = NewTransfer(IoFileOp::TYPE_WRITE_ASYNC, offset, bytes, buffer, notify, 0);
    PerfAdd(PERF_FILE_WRITE_BYTES, bytes);
    PerfIncrement(PERF_FILE_WRITES);
    // The test and the listing share one hold of the lock. Otherwise the size operation could run
    // in between, find no write to start and leave this one waiting for good. AddIoOp takes the
    // same lock again inside.
    Lock();
    // Behind a size operation the write waits until that one starts it.
    const bool start = m_pendingSetSize == 0;
    AddIoOp(op, ioId);
    Unlock();
    if (start)
        Post(op, 0);
}

void CFileAsync::Fence(IFileNotify* notify, uint32_t* ioId) {
    AssertOpen();
    auto* op = static_cast<IoFileOp*>(MEM_ALLOC(MEM_ARENA_DEFAULT, IOFILEOP_FENCE_BYTES, MEM_CATEGORY_FILE_CORE));
    IoOpInit(&op->op, 0, 0, 0, Signal{});
    op->type = IoFileOp::TYPE_FENCE;
    op->notify = notify;
    AtomicIncrement(&s_pendingBarriers);
    // Posted here only when nothing is listed ahead, so that the fence does not overtake earlier
    // requests.
    if (AddIoOp(op, ioId))
        Post(op, 0);
}

void CFileAsync::SetSize(uint64_t newEnd, IFileNotify* notify, uint32_t* ioId) {
    AssertOpen();
    auto* op = static_cast<IoFileOp*>(MEM_ALLOC(MEM_ARENA_DEFAULT, IOFILEOP_SIZE_BYTES, MEM_CATEGORY_FILE_CORE));
    IoOpInit(&op->op, static_cast<uint32_t>(newEnd), static_cast<uint32_t>(newEnd >> 32), 0, Signal{});
    op->type = IoFileOp::TYPE_SET_SIZE;
    op->notify = notify;
    op->offset = newEnd;
    AtomicIncrement(&s_pendingBarriers);
    Lock();
    ++m_pendingSetSize;
    const int first = AddIoOp(op, ioId);
    Unlock();
    if (first)
        Post(op, 0);
}

// Returns 1 when the operation has retired and 0 when the time ran out; a timeout of 0 only asks.
int CFileAsync::WaitIo(uint32_t ioId, uint32_t timeoutMs) {
    ASSERTMSG(ioId, "ioId");
    ThreadAssertCanWait();
    if (IsIoIdRetired(ioId))
        return 1;
    if (!timeoutMs)
        return 0;
    CIoDoneEvent* done = nullptr;
    Lock();
    for (IoOp* op = FirstOp(); op; op = NextOp(op)) {
        if (op->ioId == ioId) {
            // Acquired under the lock, while the record is known to be listed. The wait itself
            // runs without the lock and uses only the event, not the record.
            done = IoOpAcquireDoneEvent(op);
            break;
        }
    }
    Unlock();
    // Not listed: it retired meanwhile.
    if (!done)
        return 1;
    const int signalled = done->Wait(timeoutMs);
    done->Release();
    return signalled;
}

//----------------------------------------------------------------------------
// Transfers
//----------------------------------------------------------------------------

uint32_t CFileAsync::Transfer(IoFileOp* op, int* error) {
    const bool isWrite = op->type == IoFileOp::TYPE_WRITE;
    *error = 0;
    // A hook's non-zero result stands in for errno, with nothing moved; 0 lets the real transfer
    // run.
    if (FileAsyncFailHook hook = __atomic_load_n(&s_failHook, __ATOMIC_ACQUIRE)) {
        if ((*error = hook(isWrite, op->offset, op->chunk)) != 0)
            return 0;
    }
    uint32_t done = 0;
    // pread and pwrite may move less than asked, so the rest is asked for again. Positions are
    // absolute: several threads can use the descriptor at once, and a stretch that is tried again
    // from its start lands in the same place.
    while (done < op->chunk) {
        const uint64_t position = op->offset + done;
        // off_t is signed and cannot hold a position above this.
        if (position > static_cast<uint64_t>(LLONG_MAX)) {
            *error = EINVAL;
            break;
        }
        const size_t count = op->chunk - done;
        const ssize_t moved = isWrite ? pwrite(m_handle, op->buffer + done, count, static_cast<off_t>(position))
                                      : pread(m_handle, op->buffer + done, count, static_cast<off_t>(position));
        if (moved > 0) {
            done += static_cast<uint32_t>(moved);
        } else if (moved == 0) {
            // The end of the file (or a write that would not go on).
            if (isWrite)
                *error = ENOSPC;
            break;
        } else if (errno != EINTR) {
            *error = errno;
            break;
        }
    }
    return done;
}

void CFileAsync::FileReportDiskError(const IoFileOp* op, int error) {
    const bool isWrite = op->type == IoFileOp::TYPE_WRITE;
    // The first error in the process is logged whatever its kind. After that, shortages stay
    // silent because they are tried again, and other errors are logged one by one.
    const bool first = AtomicExchange(&s_logFirstDiskError, 0) != 0;
    if (first)
        LogPrintf(LOG_ERROR, u"Disk %s failed %u: file '%s'", isWrite ? u"write" : u"read",
                  static_cast<unsigned>(error), m_path);
    if (FileIsTransientError(error))
        return;
    ASSERTMSG((op->type == IoFileOp::TYPE_READ) || (op->type == IoFileOp::TYPE_WRITE),
              "(op.type == IoFileOp::TYPE_READ) || (op.type == IoFileOp::TYPE_WRITE)");
    if (FileIsProgramError(error)) {
        char text[FILE_MESSAGE_BYTES];
        StrPrintf(text, sizeof(text), "Disk %s failed %u: file '%S'", isWrite ? "write" : "read",
                  static_cast<unsigned>(error), m_path);
        ErrorFatalf(__FILE__, __LINE__, "%s", text);
        return;
    }
    // A condition of the disk and its data: the request ends short and says so.
    if (!first)
        LogPrintfAt(LOG_ERROR, __FILE__, __LINE__, u"Disk %s failed %u: file '%s'", isWrite ? u"write" : u"read",
                    static_cast<unsigned>(error), m_path);
}

void CFileAsync::FileComplete(IoFileOp* op, uint32_t bytes, int error) {
    op->op.overlapped.internal = static_cast<uintptr_t>(error);
    op->op.overlapped.internalHigh = bytes;
    Post(op, bytes);
}

uint32_t CFileAsync::FileIssue(IoFileOp* op) {
    // Under the lock, because OnSetSizeDone reads the types of listed records while it holds it.
    Lock();
    if (op->type == IoFileOp::TYPE_READ_ASYNC)
        op->type = IoFileOp::TYPE_READ;
    else if (op->type == IoFileOp::TYPE_WRITE_ASYNC)
        op->type = IoFileOp::TYPE_WRITE;
    Unlock();
    // The record may retire once its completion is posted.
    const uint32_t blocking = op->blocking;
    const uint32_t chunk = op->chunk;
    int error;
    const uint32_t done = Transfer(op, &error);
    // A shortage does not complete the record. It runs again from the start of its stretch, cut
    // into pieces first if that has not been done.
    if (error && FileIsTransientError(error)) {
        FileReportDiskError(op, error);
        return FileIssueInPieces(op);
    }
    if (error)
        FileReportDiskError(op, error);
    FileComplete(op, done, error);
    return blocking ? (done < chunk ? done : chunk) : 0;
}

uint32_t CFileAsync::FileIssueInPieces(IoFileOp* op) {
    ASSERTMSG((op->type == IoFileOp::TYPE_READ) || (op->type == IoFileOp::TYPE_WRITE),
              "(op.type == IoFileOp::TYPE_READ) || (op.type == IoFileOp::TYPE_WRITE)");
    // The records to run: the request and its pieces when it is split now,
    // else the one record that is tried again.
    TFArray<IoFileOp*> records;
    records.Add(op);
    // Records may retire once their completions are posted.
    const uint32_t blocking = op->blocking;
    const uint64_t requestOffset = op->parent ? op->parent->offset : op->offset;
    uint32_t complete = op->parent ? op->parent->bytes : op->bytes;
    // With a piece size of P, a request of 2P + 10 bytes keeps the first P and gets two pieces, P
    // bytes at P and 10 bytes at 2P, so childCount is 2. A request no larger than P gets no piece
    // but still has parent set, so another shortage does not split it again.
    if (!op->parent) {
        Lock();
        op->parent = op;
        op->chunk = op->bytes < FILE_ASYNC_PIECE_BYTES ? op->bytes : FILE_ASYNC_PIECE_BYTES;
        for (uint32_t start = op->chunk; start < op->bytes; start += FILE_ASYNC_PIECE_BYTES) {
            const uint32_t left = op->bytes - start;
            const uint32_t stretch = left < FILE_ASYNC_PIECE_BYTES ? left : FILE_ASYNC_PIECE_BYTES;
            IoFileOp* piece = NewTransfer(op->type, op->offset + start, stretch, op->buffer + start, nullptr,
                                          op->blocking);
            piece->parent = op;
            ++op->childCount;
            // Pieces stand ahead of their request in the list, so that with retirement in list
            // order the request ends last.
            InsertOpBefore(&piece->op, &op->op);
            records.Add(piece);
        }
        Unlock();
    }

    for (uint32_t i = 0; i < records.Count(); ++i) {
        IoFileOp* record = records[i];
        const uint32_t at = static_cast<uint32_t>(record->offset - requestOffset);
        const uint32_t chunk = record->chunk;
        for (;;) {
            int error;
            const uint32_t done = Transfer(record, &error);
            if (error && FileIsTransientError(error)) {
                FileReportDiskError(record, error);
                if (blocking) {
                    // The caller is waiting for this transfer, so its own thread sleeps and tries
                    // again for as long as the shortage lasts.
                    ThreadSleep(FILE_POLL_MS);
                    continue;
                }
                // The pool's threads try this record and the rest again.
                Lock();
                // The types are set back before the first post, because a posted record can be
                // taken up at once by another thread.
                for (uint32_t j = i; j < records.Count(); ++j) {
                    const bool isWrite = records[j]->type == IoFileOp::TYPE_WRITE;
                    records[j]->type = isWrite ? IoFileOp::TYPE_WRITE_ASYNC : IoFileOp::TYPE_READ_ASYNC;
                }
                Unlock();
                for (uint32_t j = i; j < records.Count(); ++j)
                    Post(records[j], 0);
                return 0;
            }
            if (error)
                FileReportDiskError(record, error);
            // Only the unbroken part from the start counts. If the piece at P stops after 100
            // bytes, the result is P + 100, even when the piece at 2P moves in full.
            if (done < chunk && at + done < complete)
                complete = at + done;
            FileComplete(record, done, error);
            break;
        }
    }
    return blocking ? complete : 0;
}

//----------------------------------------------------------------------------
// Completions
//----------------------------------------------------------------------------

int CFileAsync::OnIoComplete(IoOp* ioOp, uint32_t bytes) {
    auto* fileOp = reinterpret_cast<IoFileOp*>(ioOp);
    // The result is 0 while the record has another completion to come and must stay listed, and 1
    // when it is done with.
    switch (fileOp->type) {
        case IoFileOp::TYPE_READ_ASYNC:
        case IoFileOp::TYPE_WRITE_ASYNC:
            FileIssue(fileOp);
            return 0;
        case IoFileOp::TYPE_READ:
        case IoFileOp::TYPE_WRITE:
            return OnTransferDone(fileOp, bytes);
        case IoFileOp::TYPE_FENCE:
            Lock();
            // Marked before the notify call, so that a callee that closes the file does not have
            // Close take this fence for unfinished.
            fileOp->op.flags |= IOOP_FLAG_DELIVERED;
            Unlock();
            if (fileOp->notify)
                fileOp->notify->OnFence(this, fileOp->op.ioId);
            // Taken down only after the notify call, so the shutdown does not go on while the
            // callee still runs.
            AtomicDecrement(&s_pendingBarriers);
            FileNoteRetired();
            return 1;
        case IoFileOp::TYPE_SET_SIZE:
            return OnSetSizeDone(fileOp);
        default:
            DEFAULT_FATAL(fileOp->type);
            return 1;
    }
}

int CFileAsync::OnTransferDone(IoFileOp* op, uint32_t bytes) {
    const bool isWrite = op->type == IoFileOp::TYPE_WRITE;
    if (bytes != op->chunk)
        LogPrintfAt(LOG_ERROR, __FILE__, __LINE__, u"Disk %s failed (incomplete): file '%s'",
                    isWrite ? u"write" : u"read", m_path);
    bool finished = true;
    IoFileOp* repost = nullptr;
    Lock();
    IoFileOp* request = op->parent;
    if (bytes != op->chunk) {
        IoFileOp* owner = request ? request : op;
        // A piece that starts 4096 bytes into its request and moved 100 gives a lead of 4196. The
        // smallest lead of the short parts stays, whatever order they complete in.
        const uint32_t lead = static_cast<uint32_t>(op->offset - owner->offset) + bytes;
        if (lead < owner->complete)
            owner->complete = lead;
    }
    // A split request finishes once, after its own stretch and its pieces, in whatever order they
    // end. If its own completion comes last, childCount is already 0 and it finishes here. If a
    // piece comes last, the request's parent is already null, and that piece posts the request
    // once more; it then passes through like one that was never split.
    if (request && request != op) {
        // A piece: the last one hands the request on once its own part is done.
        if (!--request->childCount && !request->parent)
            repost = request;
    } else if (request) {
        op->parent = nullptr;
        finished = op->childCount == 0;
    }
    if (finished)
        op->op.flags |= IOOP_FLAG_DELIVERED;
    Unlock();
    // Posted with its full chunk as the byte count: a shortfall is already in complete and must
    // not be logged again.
    if (repost)
        Post(repost, repost->chunk);
    // The request is not touched from here on, as its last piece may finish it on another thread
    // at any moment.
    if (!finished)
        return 0;

    if (op->notify) {
        if (isWrite)
            op->notify->OnWrite(this, op->op.ioId, static_cast<uint32_t>(op->offset),
                                static_cast<uint32_t>(op->offset >> 32), op->complete, op->buffer);
        else
            op->notify->OnRead(this, op->op.ioId, static_cast<uint32_t>(op->offset),
                               static_cast<uint32_t>(op->offset >> 32), op->complete, op->buffer);
    }
    // Each record takes back its own stretch; the request and its pieces together make up the
    // amount added at the start. This follows the notify call, so the shutdown waits for the
    // callee too.
    PerfSubtract(isWrite ? PERF_FILE_WRITE_BYTES : PERF_FILE_READ_BYTES, op->chunk);
    FileNoteRetired();
    // Pieces carry no I/O id and do not count as requests.
    if (op->op.ioId)
        PerfDecrement(isWrite ? PERF_FILE_WRITES : PERF_FILE_READS);
    return 1;
}

// A failure is only logged; the OnSetSize call does not carry it. An end above LLONG_MAX does not
// fit off_t and is logged as EINVAL without trying.
void CFileAsync::FileSetEnd(uint64_t newEnd) {
    int error = EINVAL;
    if (newEnd <= static_cast<uint64_t>(LLONG_MAX)) {
        if (ftruncate(m_handle, static_cast<off_t>(newEnd)) == 0)
            return;
        error = errno;
    }
    LogPrintf(LOG_ERROR, u"Disk %s failed %u: file '%s'", u"size", static_cast<unsigned>(error), m_path);
}

int CFileAsync::OnSetSizeDone(IoFileOp* op) {
    if (!(AtomicIncrement(&s_sizeOpsExecuted) & FILE_FLUSH_EVERY_MASK))
        fdatasync(m_handle);
    // FILE_SIZE_NONE comes from Barrier: it holds back later asynchronous writes like a size
    // change but leaves the end alone.
    if (op->offset != FILE_SIZE_NONE)
        FileSetEnd(op->offset);
    TFArray<IoFileOp*> held;
    Lock();
    --m_pendingSetSize;
    // Takes only the writes up to the next size operation; those behind it wait for that one. With
    // size A, write 1, size B, write 2 in the list, running A starts write 1 alone.
    for (IoOp* next = NextOp(&op->op); next; next = NextOp(next)) {
        auto* following = reinterpret_cast<IoFileOp*>(next);
        if (following->type == IoFileOp::TYPE_SET_SIZE)
            break;
        if (following->type == IoFileOp::TYPE_WRITE_ASYNC)
            held.Add(following);
    }
    op->op.flags |= IOOP_FLAG_DELIVERED;
    Unlock();
    // The size change is reported before the writes held behind it start, so
    // that no completion behind it can be heard first.
    if (op->notify)
        op->notify->OnSetSize(this, op->op.ioId, static_cast<uint32_t>(op->offset),
                              static_cast<uint32_t>(op->offset >> 32));
    // The writes held back start on the pool's threads.
    for (IoFileOp* write : held)
        Post(write, 0);
    AtomicDecrement(&s_pendingBarriers);
    FileNoteRetired();
    return 1;
}

}  // namespace Platform

using Platform::CFileAsync;

//============================================================================
// Interface
//============================================================================

IFileAsync* FileOpenAsync(const wchar* path, uint32_t flags, uint32_t openMode, uint32_t* error, uint64_t* size) {
    PlatformInit();
    PlatformSetServiceShutdown(PLATFORM_SERVICE_FILES, FileAsyncShutdown);
    uint32_t ignored;
    if (!error)
        error = &ignored;
    *error = FILE_ERROR_NONE;

    wchar full[PATH_MAX_CHARS];
    if (!path || !PathGetFullPath(path, PATH_MAX_CHARS, full)) {
        *error = FILE_ERROR_BAD_PATH;
        return nullptr;
    }
    char utf8[FILE_PATH_UTF8_BYTES];
    StrUtf16ToUtf8(utf8, full, sizeof(utf8));

    const uint32_t mode = openMode;
    int create;
    switch (mode) {
        case FILE_MODE_CREATE_NEW:
            create = O_CREAT | O_EXCL;
            break;
        case FILE_MODE_CREATE_ALWAYS:
        case FILE_MODE_OPEN_ALWAYS:
            // The two modes part further down, where FILE_MODE_CREATE_ALWAYS empties a file that
            // has data.
            create = O_CREAT;
            break;
        case FILE_MODE_OPEN_EXISTING:
            create = 0;
            break;
        default:
            DEFAULT_FATAL(mode);
            *error = FILE_ERROR_BAD_PATH;
            return nullptr;
    }
    FileShare share = {};
    // A writer also counts as a reader, since it is opened O_RDWR. An open that does not write
    // shares reading with or without the flag; sharing writing must be asked for.
    share.write = (flags & FILE_OPEN_WRITE) != 0;
    share.read = share.write || (flags & FILE_OPEN_READ);
    share.shareRead = (flags & FILE_OPEN_SHARE_READ) || !share.write;
    share.shareWrite = (flags & FILE_OPEN_SHARE_WRITE) != 0;

    // Not blocking on a FIFO or a device; not truncating before the share
    // check has passed.
    const int fd = open(utf8, (share.write ? O_RDWR : O_RDONLY) | create | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0) {
        *error = FileErrorFromOpen(errno, utf8);
        return nullptr;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        *error = FILE_ERROR_NOT_FOUND;
        return nullptr;
    }
    // Non-blocking mode was wanted only for the open itself.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    share.dev = info.st_dev;
    share.ino = info.st_ino;
    if ((*error = FileShareAcquire(fd, share)) != FILE_ERROR_NONE) {
        close(fd);
        return nullptr;
    }
    if (mode == FILE_MODE_CREATE_ALWAYS && info.st_size != 0) {
        // The second fstat replaces the size and write time read before the file was emptied.
        // EINVAL or EBADF here means a descriptor not open for writing, so FILE_MODE_CREATE_ALWAYS
        // without FILE_OPEN_WRITE gives an access error on a file with data.
        if (ftruncate(fd, 0) != 0 || fstat(fd, &info) != 0) {
            *error = errno == EINVAL || errno == EBADF ? FILE_ERROR_ACCESS : FileErrorFromErrno(errno);
            close(fd);
            FileShareRelease(share);
            return nullptr;
        }
    }
    if (size)
        *size = static_cast<uint64_t>(info.st_size);

    // From here the object owns the descriptor and the share, so a later failure goes through
    // Discard and not through close.
    CFileAsync* file = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_FILE_CORE, CFileAsync)(
        fd, flags, full, FileTimeFromTimespec(info.st_mtim), share);
    PerfIncrement(PERF_FILE_OPEN);
    {
        CCritSectLock lock(&s_openFilesLock);
        Platform::FileAsyncOpenFiles().InsertTail(file);
    }
    if (!ThreadPoolAssociate(THREAD_POOL_FILE, file)) {
        *error = FILE_ERROR_NOT_FOUND;
        file->Discard();
        return nullptr;
    }
    // The reference that Close gives back.
    file->AddIoRef();
    return file;
}

void FileAsyncShutdown() {
    // Woken by each retired operation; the poll interval bounds each wait.
    for (;;) {
        // Must be read before the counts are checked, or a wake in between could be missed.
        const uint32_t retired = __atomic_load_n(&s_retired, __ATOMIC_ACQUIRE);
        if (!__atomic_load_n(&s_pendingBarriers, __ATOMIC_ACQUIRE) && !PerfGet(PERF_FILE_READ_BYTES) &&
            !PerfGet(PERF_FILE_WRITE_BYTES))
            break;
        ThreadAssertCanWait();
        FutexWaitTimeout(&s_retired, retired, FILE_POLL_MS);
    }
    CFileAsync* file;
    {
        CCritSectLock lock(&s_openFilesLock);
        // Close takes a file out of this list, so one found here was never closed; the first is
        // named in a fatal error.
        file = Platform::FileAsyncOpenFiles().Head();
        if (file)
            file->m_openLink.Unlink();
    }
    if (file) {
        char text[FILE_MESSAGE_BYTES];
        StrPrintf(text, sizeof(text), "Error: file '%S' still open", file->GetPath());
        ErrorFatalf(__FILE__, __LINE__, "%s", text);
    }
}

// Null turns the hook off. It is called on whichever thread runs a transfer, so calls may overlap.
void FileAsyncSetFailHookForTest(FileAsyncFailHook hook) {
    __atomic_store_n(&s_failHook, hook, __ATOMIC_RELEASE);
}
