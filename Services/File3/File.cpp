/*
 * Gives callers one handle type over two kinds of file: a plain file behind m_file, or a stream of
 * an archive behind m_archive with its m_openState. FileOpenEx picks the kind from the path, and
 * the other functions branch on m_file. Handles are reference counted and live in a pool whose
 * lock guards allocation, freeing and the range test. Each FileReadAll must be matched by one
 * FileReleaseData before the last release, as the destructor asserts a lock count of zero.
 */
#include "Services/File3/File.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"
#include "Services/File3/FileArchive.h"
#include "Services/SpareList/SpareList.h"

#include <new>

namespace File {

namespace {

// The memory category named "Archive".
constexpr uint32_t FILE_HANDLE_MEM_CATEGORY = 23;

// A local static is built on first use, so the lock exists even for a call made during static
// initialization.
CCritSect& HandlePoolLock() {
    static CCritSect s_lock;
    return s_lock;
}

SparePool s_handlePool;
bool s_handlePoolReady = false;

// Under the handle-pool lock.
void* HandleRecordAlloc() {
    // The pool is set up by the first handle; the caller's lock keeps two threads from doing it
    // twice.
    if (!s_handlePoolReady) {
        SparePoolInit(&s_handlePool, sizeof(CFileHandle), FILE_HANDLE_POOL_RECORDS, __FILE__, MEM_ARENA_DEFAULT,
                      FILE_HANDLE_MEM_CATEGORY);
        s_handlePoolReady = true;
    }
    return SparePoolAlloc(&s_handlePool, sizeof(CFileHandle));
}

}  // namespace

CFileHandle::CFileHandle(IFile* file, uint32_t flags, FileDataCallback dataCallback, void* userValue)
    : m_file(file), m_flags(flags), m_dataCallback(dataCallback), m_userValue(userValue) {
    // The handle holds its own reference, apart from the one the opener has.
    m_file->AddRef();
    m_notifyOnClose = dataCallback ? 1 : 0;
}

CFileHandle::CFileHandle(IArchive* archive, FileId fileId, uint32_t stream, uint32_t flags, uint32_t openState)
    : m_archive(archive), m_fileId(fileId), m_stream(static_cast<uint8_t>(stream)), m_flags(flags),
      m_openState(openState) {
    m_archive->AddRef();
}

// The closing callback runs first, while the file is still referenced. CloseStream must precede
// the archive's release, which could be the last one.
CFileHandle::~CFileHandle() {
    ASSERTMSG(!m_lockCount, "!m_lockCount");
    if (m_notifyOnClose)
        m_dataCallback(nullptr, 0, 0, 0, FILE_EVENT_CLOSE, m_userValue);
    if (m_archive) {
        m_archive->CloseStream(m_fileId, m_stream, &m_openState);
        m_archive->Release();
    }
    if (m_file)
        m_file->Release();
}

// A delete expression runs the destructor before this, so the pool lock is not held during the
// closing callback or CloseStream.
void CFileHandle::operator delete(void* ptr) {
    CCritSectLock lock(HandlePoolLock());
    SparePoolFree(&s_handlePool, ptr);
}

}  // namespace File

using File::CFileHandle;

File::CFileHandle* FileOpen(const wchar* path, uint32_t flags, uint32_t* error) {
    return FileOpenEx(path, flags, nullptr, nullptr, nullptr, error);
}

File::CFileHandle* FileOpenEx(const wchar* path, uint32_t flags, FileDataCallback dataCallback,
                              FileReadyCallback readyCallback, void* userValue, uint32_t* error) {
    uint32_t localError;
    if (!error)
        error = &localError;
    *error = FILE_ERROR_NONE;
    uint32_t stream = 0;
    // A nonzero id means the path names an archive stream; zero falls through to the plain file.
    if (const FileId fileId = FileConvertPathToId(path, &stream))
        return FileOpenStream(nullptr, fileId, stream, flags, dataCallback, readyCallback, userValue, error);

    const uint32_t mode = (flags & FILE_OPEN_WRITE) ? FILE_MODE_OPEN_ALWAYS : FILE_MODE_OPEN_EXISTING;
    IFile* file = nullptr;
    if (!FileSyncOpen(path, flags, mode, &file, error)) {
        RefCountPtrRelease(file);
        return nullptr;
    }
    CFileHandle* handle;
    {
        CCritSectLock lock(File::HandlePoolLock());
        handle = ::new (File::HandleRecordAlloc()) CFileHandle(file, flags, dataCallback, userValue);
    }
    handle->AddRef();
    // Drops the reference from FileSyncOpen; the one taken by the constructor keeps the file open.
    file->Release();
    return handle;
}

// Adds no reference to the new handle, whereas FileOpenEx adds one for its caller.
File::CFileHandle* FileHandleNewForStream(IArchive* archive, FileId fileId, uint32_t stream, uint32_t flags,
                                          uint32_t openState) {
    CCritSectLock lock(File::HandlePoolLock());
    return ::new (File::HandleRecordAlloc()) CFileHandle(archive, fileId, stream, flags, openState);
}

int FileIsReady(CFileHandle* handle, int noWait, uint32_t* error) {
    ASSERTMSG(handle, "handle");
    ASSERTMSG(handle->m_flags & FILE_OPEN_READ, "m_flags & FILE_OPEN_READ");
    if (handle->m_file)
        return handle->m_file->IsReady();
    if (!handle->m_openState) {
        // Opened for writing a stream that did not exist: nothing to wait for.
        if (error)
            *error = 0;
        return 1;
    }
    return handle->m_archive->IsReady(handle->m_fileId, handle->m_stream, noWait, error);
}

const void* FileReadAll(CFileHandle* handle, uint32_t* bytes) {
    ASSERTMSG(handle, "handle");
    ASSERTMSG(handle->m_flags & FILE_OPEN_READ, "m_flags & FILE_OPEN_READ");
    // Counted even if no data comes back, so the caller owes a FileReleaseData after a null result
    // too.
    ++handle->m_lockCount;
    uint32_t size = 0;
    const void* data = nullptr;
    if (handle->m_file) {
        data = handle->m_file->LockData(&size);
        if (!data)
            size = 0;
        // The callback gets the whole file as a single event, both first and last. A nonzero
        // answer refuses the data: it is unlocked here and the caller receives null with size 0.
        if (handle->m_dataCallback &&
            handle->m_dataCallback(data, size, 0, size, FILE_EVENT_FIRST | FILE_EVENT_LAST, handle->m_userValue)) {
            handle->m_file->UnlockData(data);
            data = nullptr;
            size = 0;
        }
    } else if (handle->m_openState) {
        data = handle->m_archive->ReadAll(handle->m_fileId, handle->m_stream, &size);
    }
    if (bytes)
        *bytes = size;
    return data;
}

void FileReleaseData(CFileHandle* handle, const void* data) {
    ASSERTMSG(handle, "handle");
    ASSERTMSG(handle->m_flags & FILE_OPEN_READ, "m_flags & FILE_OPEN_READ");
    --handle->m_lockCount;
    if (handle->m_file) {
        // Null stands for data that never came or was already unlocked in FileReadAll; only the
        // count is lowered.
        if (data)
            handle->m_file->UnlockData(data);
    } else if (handle->m_openState) {
        handle->m_archive->ReleaseData(handle->m_fileId, handle->m_stream, data);
    }
}

void FileWrite(CFileHandle* handle, const void* data, uint32_t bytes, uint32_t writeFlags) {
    ASSERTMSG(handle, "handle");
    ASSERTMSG(handle->m_flags & FILE_OPEN_WRITE, "m_flags & FILE_OPEN_WRITE");
    // The archive gets the address of m_openState so that a write can change it; FileIsReady and
    // FileReadAll consult it afterwards.
    if (handle->m_file)
        handle->m_file->WriteData(bytes, data);
    else
        handle->m_archive->Write(handle->m_fileId, handle->m_stream, bytes, data, writeFlags, &handle->m_openState);
}

void HandleRelease(CFileHandle* handle) {
    ASSERTMSG(handle, "handle");
    handle->Release();
}

// Compares only the address with the pool's block, end excluded, and never reads through the
// pointer. Before the first handle is made the answer is false.
bool FileHandleIsPooled(const CFileHandle* handle) {
    CCritSectLock lock(File::HandlePoolLock());
    const auto* record = reinterpret_cast<const uint8_t*>(handle);
    return File::s_handlePoolReady && record >= File::s_handlePool.blockStart &&
           record < File::s_handlePool.blockEnd;
}
