// Shared whole-file access over the asynchronous files.

#include "Core/Platform/Common/SharedFile.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Hash.h"
#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/FileAsync.h"
#include "Core/Platform/Common/FileSys.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Path.h"
#include "Core/Platform/Common/Sync.h"

#include <new>
#include <pthread.h>

namespace {

// The memory category for records, buffers and the table itself.
constexpr uint32_t MEM_CATEGORY_FILE_CORE = 22;
// Content is followed by this many zero bytes.
constexpr uint32_t FILE_BUFFER_TERMINATOR_BYTES = 2;

// Guards the file table, every record's reference count and buffer.
CriticalSection s_fileTableLock = {PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP};

}  // namespace

namespace Platform {

class CFileSync;

// The content of one file, in one allocation with its header.
class CFileBuffer final : public IFileNotify, public IRefCount {
public:
    // A buffer goes from INIT to READING or WRITING and then to DONE. It never goes back: new
    // content gets a new buffer.
    enum EState : uint32_t {
        STATE_INIT = 0,
        STATE_READING = 1,
        STATE_WRITING = 2,
        STATE_DONE = 3,
    };

    // With one reference; the content is a copy of source when given.
    static CFileBuffer* Create(CFileSync* record, IFileAsync* file, uint32_t size, const void* source);
    // Steps back over the header. UnlockData gets only the content pointer, and this finds the
    // right buffer even after WriteData has put another one in the record.
    static CFileBuffer* FromContent(const void* content) {
        return reinterpret_cast<CFileBuffer*>(const_cast<uint8_t*>(static_cast<const uint8_t*>(content)) -
                                              sizeof(CFileBuffer));
    }

    uint8_t* Content() { return reinterpret_cast<uint8_t*>(this) + sizeof(CFileBuffer); }
    // The acquire load pairs with the release store in Finish: whoever sees DONE also sees the
    // final size and bytes.
    bool IsDone() const { return __atomic_load_n(&m_state, __ATOMIC_ACQUIRE) == STATE_DONE; }
    // Under the file-table lock, with the record's reference taken for the
    // operation by the caller.
    void StartRead();
    void StartWrite();

    // IFileNotify
    void OnRead(IFileAsync* file, uint32_t ioId, uint32_t offsetLow, uint32_t offsetHigh, uint32_t bytes,
                void* buffer) override;
    void OnSetSize(IFileAsync* file, uint32_t ioId, uint32_t offsetLow, uint32_t offsetHigh) override;

    // IRefCount
    void Release() override;
    void AddRef() override { RefCountIncrement(&m_refCount); }
    uint32_t GetRefCount() const override { return __atomic_load_n(&m_refCount.count, __ATOMIC_ACQUIRE); }

    // Held by the record, by the operation under way, and once for all locks together.
    RefCount m_refCount;
    // Not counted by the buffer itself. It stays valid during an operation through the reference
    // the caller took, and must not be used after Finish.
    CFileSync* m_record;
    volatile uint32_t m_state;
    IFileAsync* m_file;
    // Filled in when the operation starts; LockData waits on it.
    uint32_t m_ioId;
    // Number of LockData calls not yet undone. Only the steps from 0 to 1 and from 1 to 0 touch
    // the reference count.
    volatile uint32_t m_lockCount;
    // Shrinks when a read comes back short, so it is final only once the buffer is done.
    uint32_t m_size;

private:
    CFileBuffer(CFileSync* record, IFileAsync* file, uint32_t size)
        : m_record(record), m_state(STATE_INIT), m_file(file), m_ioId(0), m_lockCount(0), m_size(size) {}
    ~CFileBuffer() override = default;
    // The operation ended: the record's reference and the buffer's own go.
    void Finish();
};

// The shared record of one full path.
class CFileSync final : public IFile, public THashKeyStrPtr<wchar, THashKeyStrCmp> {
public:
    CFileSync(const wchar* path, IFileAsync* file, uint32_t writeError, uint64_t size);
    ~CFileSync() override;

    // IRefCount
    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override { return __atomic_load_n(&m_refCount, __ATOMIC_ACQUIRE); }
    // IFile
    uint64_t GetWriteTime() override { return m_file->GetWriteTime(); }
    int IsReady() override;
    const void* LockData(uint32_t* size) override;
    void UnlockData(const void* data) override;
    void WriteData(uint32_t size, const void* bytes) override;

    // Under the file-table lock: starts loading the content unless there is
    // some; false when the file is too large to hold.
    bool LoadContent();

    THashNode<CFileSync> m_link;
    // Changed only under the table lock, but stored atomically so that GetRefCount can read it
    // without the lock.
    volatile uint32_t m_refCount;
    IFileAsync* m_file;
    // Null until the content is loaded or written.
    CFileBuffer* m_buffer;
    // Why the file could not be opened for writing, or zero when it could. Later openers that want
    // to write get this code.
    uint32_t m_writeError;
    // The size when the file was opened; WriteData does not update it.
    uint64_t m_initialFileSize;
    wchar m_path[PATH_MAX_CHARS];
};

}  // namespace Platform

using Platform::CFileBuffer;
using Platform::CFileSync;

namespace {

// Exists while records do.
THash<CFileSync>* s_fileTable = nullptr;

}  // namespace

namespace Platform {

//============================================================================
// CFileBuffer
//============================================================================

CFileBuffer* CFileBuffer::Create(CFileSync* record, IFileAsync* file, uint32_t size, const void* source) {
    // Summed in 64 bits, because a size near the 32-bit limit would wrap once header and
    // terminator are added.
    const uint64_t total = uint64_t(sizeof(CFileBuffer)) + size + FILE_BUFFER_TERMINATOR_BYTES;
    ASSERTMSG(total <= MAX_ALLOC, "bufferSize <= MAX_ALLOC");
    void* mem = MEM_ALLOC(MEM_ARENA_DEFAULT, static_cast<uint32_t>(total), MEM_CATEGORY_FILE_CORE);
    auto* buffer = ::new (mem) CFileBuffer(record, file, size);
    buffer->m_refCount.count = 1;
    uint8_t* content = buffer->Content();
    if (source && size)
        MemCopy(content, source, size);
    // Two zero bytes end the content both as a char and as a 16-bit string. They are not part of
    // m_size.
    content[size] = 0;
    content[size + 1] = 0;
    return buffer;
}

void CFileBuffer::Release() {
    if (RefCountDecrement(&m_refCount))
        return;
    // The header was built by placement new inside a larger block, so destructor and free are
    // separate steps.
    this->~CFileBuffer();
    MemFree(this);
}

void CFileBuffer::StartRead() {
    ASSERTMSG(m_state == STATE_INIT, "m_state == STATE_INIT");
    // The operation's own reference: the bytes must outlive the read even if the record drops this
    // buffer meanwhile.
    AddRef();
    m_state = STATE_READING;
    m_file->ReadAsync(0, m_size, Content(), this, &m_ioId);
}

void CFileBuffer::StartWrite() {
    ASSERTMSG(m_state == STATE_INIT, "m_state == STATE_INIT");
    AddRef();
    m_state = STATE_WRITING;
    // The write itself reports to nobody; the SetSize after it carries the notify and the id to
    // wait for. With size 0 only SetSize is issued.
    if (m_size)
        m_file->WriteAsync(0, m_size, Content(), nullptr, nullptr);
    // Cuts off what a longer old file had beyond the new content: 3 bytes written over 26 leave a
    // file of 3.
    m_file->SetSize(m_size, this, &m_ioId);
}

void CFileBuffer::Finish() {
    // The record's reference goes first, so that whoever sees the buffer done
    // finds the record held by its users only.
    m_record->Release();
    __atomic_store_n(&m_state, static_cast<uint32_t>(STATE_DONE), __ATOMIC_RELEASE);
    Release();
}

void CFileBuffer::OnRead(IFileAsync*, uint32_t, uint32_t, uint32_t, uint32_t bytes, void*) {
    // The file ended early (the file logged it): the content is what was read.
    if (bytes < m_size) {
        // A read of 10 bytes that yields 4 sets the size to 4 and puts the zero bytes at 4 and 5.
        m_size = bytes;
        Content()[bytes] = 0;
        Content()[bytes + 1] = 0;
    }
    Finish();
}

void CFileBuffer::OnSetSize(IFileAsync*, uint32_t, uint32_t, uint32_t) {
    Finish();
}

//============================================================================
// CFileSync
//============================================================================

CFileSync::CFileSync(const wchar* path, IFileAsync* file, uint32_t writeError, uint64_t size)
    : m_refCount(0), m_file(file), m_buffer(nullptr), m_writeError(writeError), m_initialFileSize(size) {
    // The hash key is set from the record's own copy, since the caller's path is a local array of
    // FileSyncOpen.
    StrCopy(m_path, path, PATH_MAX_CHARS);
    SetString(m_path);
}

CFileSync::~CFileSync() {
    ASSERTMSG(!m_link.m_linkToFull.IsLinked(), "!m_link.IsLinked()");
    RefCountPtrRelease(m_buffer);
}

void CFileSync::AddRef() {
    // Callers such as LoadContent and WriteData already hold this lock, so it has to be recursive.
    CCritSectLock lock(&s_fileTableLock);
    __atomic_store_n(&m_refCount, m_refCount + 1, __ATOMIC_RELEASE);
}

void CFileSync::Release() {
    // The lock covers the count and the table together: no opener can find a record whose count
    // has just reached zero.
    CCritSectLock lock(&s_fileTableLock);
    ASSERTMSG(m_refCount, "m_refCount");
    __atomic_store_n(&m_refCount, m_refCount - 1, __ATOMIC_RELEASE);
    if (m_refCount)
        return;
    // By now no operation is under way, because each one holds a reference to the record.
    m_file->CloseKeepSize();
    m_file = nullptr;
    s_fileTable->Remove(this);
    // The last record takes the table with it; FileSyncFindOrOpen makes a new one when needed.
    if (!s_fileTable->Head()) {
        MemDelete(s_fileTable);
        s_fileTable = nullptr;
    }
    MemDelete(this);
}

bool CFileSync::LoadContent() {
    if (m_buffer)
        return true;
    // Content and header must fit one allocation.
    const uint32_t bufferSize = static_cast<uint32_t>(m_initialFileSize);
    // The same limit that CFileBuffer::Create asserts: a file of exactly MAX_ALLOC less header and
    // terminator still loads, one byte more does not.
    if (m_initialFileSize > MAX_ALLOC - sizeof(CFileBuffer) - FILE_BUFFER_TERMINATOR_BYTES) {
        LogPrintf(LOG_ERROR, u"File too large to load (%llu bytes): file '%s'",
                  static_cast<unsigned long long>(m_initialFileSize), m_path);
        return false;
    }
    m_buffer = CFileBuffer::Create(this, m_file, bufferSize, nullptr);
    // Taken before the start, as Finish gives it back, possibly on another thread.
    AddRef();
    m_buffer->StartRead();
    return true;
}

int CFileSync::IsReady() {
    CCritSectLock lock(&s_fileTableLock);
    return m_buffer && m_buffer->IsDone() ? 1 : 0;
}

const void* CFileSync::LockData(uint32_t* size) {
    CFileBuffer* buffer;
    {
        CCritSectLock lock(&s_fileTableLock);
        buffer = m_buffer;
        if (!buffer) {
            if (size)
                *size = 0;
            return nullptr;
        }
        // The first lock takes one reference for all locks, so WriteData can replace the buffer
        // while a holder still reads the old one.
        if (AtomicIncrement(&buffer->m_lockCount) == 1)
            buffer->AddRef();
    }
    // Waits with the table lock dropped: the completion needs that lock in Finish to release the
    // record.
    if (!buffer->IsDone())
        m_file->WaitIo(buffer->m_ioId, SIGNAL_INFINITE);
    // Read only after the wait, because a short read lowers the size.
    if (size)
        *size = buffer->m_size;
    return buffer->Content();
}

void CFileSync::UnlockData(const void* data) {
    if (!data)
        return;
    CFileBuffer* buffer = CFileBuffer::FromContent(data);
    ASSERTMSG(buffer->m_lockCount, "m_lockCount");
    // The last unlock gives back the shared reference, which frees a buffer that the record has
    // already replaced.
    if (!AtomicDecrement(&buffer->m_lockCount))
        buffer->Release();
}

void CFileSync::WriteData(uint32_t size, const void* bytes) {
    ASSERT(bytes || !size);
    CCritSectLock lock(&s_fileTableLock);
    // Drops only the record's reference: lock holders and an operation still under way keep the
    // old buffer alive.
    RefCountPtrRelease(m_buffer);
    m_buffer = CFileBuffer::Create(this, m_file, size, bytes);
    AddRef();
    m_buffer->StartWrite();
}

}  // namespace Platform

//============================================================================
// Interface
//============================================================================

namespace {

// Under the file-table lock.
CFileSync* FileSyncFindOrOpen(const wchar* fullPath, uint32_t flags, uint32_t openMode, uint32_t* error) {
    ASSERTMSG((flags & WRITE_SHARED_FLAGS) != WRITE_SHARED_FLAGS, "(flags & WRITE_SHARED_FLAGS) != WRITE_SHARED_FLAGS");
    if (CFileSync* record = s_fileTable ? s_fileTable->Find(fullPath) : nullptr) {
        // The record keeps the access it was opened with; it is not reopened for a later writer.
        if ((flags & FILE_OPEN_WRITE) && record->m_writeError) {
            *error = record->m_writeError;
            return nullptr;
        }
        *error = FILE_ERROR_NONE;
        record->AddRef();
        return record;
    }

    // Stands when the opener asked for FILE_OPEN_SHARED: the writable open is then skipped, and
    // later writers get the sharing error.
    uint32_t writeError = FILE_ERROR_SHARING;
    uint64_t size = 0;
    IFileAsync* file = nullptr;
    // Tried even for a pure reader, so that a later writer can join the same record.
    if (!(flags & FILE_OPEN_SHARED))
        file = FileOpenAsync(fullPath, FILE_OPEN_READ | FILE_OPEN_WRITE, openMode, &writeError, &size);
    if (!file) {
        // A writer gets the reason at once; only a reader falls back to the read-only open below.
        if (flags & FILE_OPEN_WRITE) {
            *error = writeError;
            return nullptr;
        }
        file = FileOpenAsync(fullPath, FILE_OPEN_READ | FILE_OPEN_SHARE_READ, openMode, error, &size);
        if (!file)
            return nullptr;
    }

    auto* record = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_FILE_CORE, CFileSync)(fullPath, file, writeError, size);
    if (!s_fileTable) {
        s_fileTable = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_FILE_CORE, THash<CFileSync>)();
        s_fileTable->Init(ListLinkOffset(&CFileSync::m_link), nullptr, 0);
    }
    s_fileTable->Add(record, CFileSync::KeyHash(record->m_path));
    // The constructor leaves the count at zero; this is the caller's reference.
    record->AddRef();
    return record;
}

}  // namespace

int FileSyncOpen(const wchar* path, uint32_t flags, uint32_t openMode, IFile** fileDest, uint32_t* error) {
    ASSERTMSG(path, "path");
    ASSERTMSG(fileDest, "fileDest");
    ASSERTMSG(openMode < FILE_OPEN_MODES, "openMode < FILE_OPEN_MODES");
    uint32_t ignored;
    if (!error)
        error = &ignored;
    *fileDest = nullptr;
    *error = FILE_ERROR_NONE;

    // Records are looked up by full path, so "dir/./sub/../a.txt" and "dir/a.txt" share one.
    wchar full[PATH_MAX_CHARS];
    if (!PathGetFullPath(path, PATH_MAX_CHARS, full)) {
        *error = FILE_ERROR_NOT_FOUND;
        return 0;
    }
    // Held from lookup to load, so two threads opening one path cannot both create its record.
    CCritSectLock lock(&s_fileTableLock);
    CFileSync* record = FileSyncFindOrOpen(full, flags, openMode, error);
    if (record && (flags & FILE_OPEN_READ) && !record->LoadContent()) {
        // Gives back the reference just taken, which also closes the file if nobody else has it
        // open.
        record->Release();
        record = nullptr;
        *error = FILE_ERROR_ACCESS;
    }
    *fileDest = record;
    return record ? 1 : 0;
}
