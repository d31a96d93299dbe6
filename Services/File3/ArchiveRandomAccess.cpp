/*
 * Reads byte ranges of an uncompressed archive stream asynchronously, checking the CRC of each
 * stored chunk and handing its payload to the caller's buffer or callback. OpenRandomAccess builds
 * a reader that holds a reference on the archive; a read becomes an operation queued on the
 * archive's scheduler, which fetches the next chunk while the current one is being delivered.
 * Progress is guarded by the archive lock, and completion is published through an atomic flag
 * paired with a signal. The caller must destroy every read operation, since the close completes
 * only after the last of them has gone. Destroying the close operation then lets the reader go.
 */
#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Time.h"
#include "Services/Crc/Crc.h"
#include "Services/File3/ArchiveFileInternal.h"
#include "Services/File3/FileArchive.h"
#include "Services/File3/FileRandomAccess.h"

#include <algorithm>
#include <cstring>

namespace File {

using namespace Archive3;

namespace {

// The stored position just after logical byte x - 1, before its chunk's CRC.
uint64_t StoredPosition(uint64_t x) {
    // The division rounds up to count the chunks touched, and the last one's CRC comes off again
    // because x ends before it. With a 65532-byte payload and a 4-byte CRC, 65532 stays 65532,
    // while 65533 counts two chunks and gives 65533 + 8 - 4 = 65537. Zero is answered apart
    // because the formula would wrap below it.
    return x ? x + CHUNK_CRC_SIZE * ((x + CHUNK_PAYLOAD - 1) / CHUNK_PAYLOAD) - CHUNK_CRC_SIZE : 0;
}

inline uint32_t LoadU32(const uint8_t* p) {
    // The CRC follows a payload of any length, so p may be unaligned; memcpy copes with that.
    uint32_t value;
    memcpy(&value, p, 4);
    return value;
}

ArchiveRandomAccessHook s_completeHook = nullptr;

void CompleteHook() {
    // One load serves both the test and the call, so clearing the hook in between cannot lead to a
    // call through null.
    if (ArchiveRandomAccessHook hook = __atomic_load_n(&s_completeHook, __ATOMIC_ACQUIRE))
        hook();
}

// Waits until the flag is set; 0 when the time ran out first.
int WaitForFlag(volatile uint32_t* flag, Signal* signal, uint32_t timeoutMs) {
    const uint32_t start = TimeGetMs();
    // The flag decides, not the signal: a wake-up only leads to another look. The remaining time
    // is worked out from start on each turn, so repeated wake-ups don't stretch the timeout. A
    // timeout of 0 just tests the flag.
    while (!__atomic_load_n(flag, __ATOMIC_ACQUIRE)) {
        uint32_t wait = SIGNAL_INFINITE;
        if (timeoutMs != SIGNAL_INFINITE) {
            // Unsigned subtraction stays right when the millisecond clock wraps: start 0xFFFFFFF0
            // and now 0x10 give 32.
            const uint32_t elapsed = TimeGetMs() - start;
            if (elapsed >= timeoutMs)
                return 0;
            wait = timeoutMs - elapsed;
        }
        if (wait == SIGNAL_INFINITE)
            SignalWait(signal);
        else
            SignalWaitTimeout(signal, wait);
    }
    return 1;
}

}  // namespace

class CArchiveFileRandomAccess;

enum ERandomAccessOp : uint32_t {
    RA_OP_CLOSE = 0,
    RA_OP_READ = 1,
};

// One read or one close. A read is driven by Start and then by OnRead for each chunk that comes
// back. A close is not queued on the scheduler; it borrows the reader's flag and signal, and its
// m_error stays 0.
class CArchiveFileRandomAccessOp final : public IFileRandomAccessOp, public IFileNotify, public IIoRequest {
public:
    CArchiveFileRandomAccessOp(uint32_t type, CArchiveFileRandomAccess* owner, uint32_t position, uint32_t bytes,
                               void* buffer, FileDataCallback callback, void* userValue);
    ~CArchiveFileRandomAccessOp() override;

    // IFileRandomAccessOp
    int IsComplete() override { return __atomic_load_n(m_complete, __ATOMIC_ACQUIRE) != 0; }
    void Wait(uint32_t* error) override;
    int WaitTimeout(uint32_t milliseconds, uint32_t* error) override;
    void Unused3() override {}
    void Destroy() override;

    // IIoRequest
    void Start(CmpDict2State* decoder, uint8_t* const* chunkBuffers) override;
    void SetSchedulerEntry(void* entry) override { m_schedulerEntry = entry; }
    void* GetSchedulerEntry() override { return m_schedulerEntry; }
    uint64_t GetSortKey() override { return m_sortKeyBase + m_position; }

    // IFileNotify
    void OnRead(IFileAsync* file, uint32_t ioId, uint32_t offsetLow, uint32_t offsetHigh, uint32_t bytes,
                void* buffer) override;

    void RoutedRead(void* buffer, uint64_t offset, uint32_t bytes);

private:
    // The _CS methods expect the archive lock to be held.
    void IssueChunkRead_CS();
    void MaybeComplete_CS();
    void Deliver(const uint8_t* chunk, uint32_t bytes, uint32_t shareStart, uint32_t shareEnd, uint32_t index);

    uint32_t m_type;
    CArchiveFileRandomAccess* m_owner;
    uint32_t m_position;
    void* m_buffer;
    FileDataCallback m_callback;
    void* m_userValue;
    bool m_hasCallback;
    uint32_t m_bytes;
    uint32_t m_error = 0;
    uint8_t* m_chunkBuffers[FILE_CHUNK_BUFFERS] = {};
    uint32_t m_cursor = 0;
    // Chunk reads whose OnRead has not finished, delivery included. The operation cannot complete
    // while this is above 0.
    uint32_t m_readsPending = 0;
    // False while a chunk is being delivered outside the lock; this keeps deliveries one at a time
    // and in chunk order.
    bool m_bufferFree = true;
    Signal m_bufferFreeSignal;
    uint32_t m_chunksDone = 0;
    uint32_t m_ioId = 0;
    bool m_isReadInFlight = false;
    volatile uint32_t m_ownComplete = 0;
    volatile uint32_t* m_complete;
    Signal m_ownSignal;
    Signal* m_signal;
    uint64_t m_sortKeyBase;
    void* m_schedulerEntry = nullptr;
    // The read's chunks.
    uint32_t m_firstChunk = 0;
    uint32_t m_chunkCount = 0;
    uint64_t m_storedStart = 0;
    uint64_t m_storedEnd = 0;
    uint32_t m_issued = 0;
    uint32_t m_asked = 0;
    // True while a callback read still owes its FILE_RA_EVENT_CLOSE call; handing out the last
    // chunk's piece clears it.
    bool m_closingCallDue;
};

// Lives until m_refs drops to 0. m_outstanding decides when the close completes: it starts at 1,
// one read makes it 2, Close brings it back to 1, and destroying that read brings it to 0.
class CArchiveFileRandomAccess final : public IFileRandomAccess {
public:
    CArchiveFileRandomAccess(CArchive* archive, FileId fileId, uint32_t stream, uint32_t mftIndex, uint32_t fileSize,
                             uint64_t storedOffset)
        : m_archive(archive), m_fileId(fileId), m_stream(stream), m_mftIndex(mftIndex), m_fileSize(fileSize),
          m_storedOffset(storedOffset) {
        SignalCreate(&m_closeSignal, 0, 1, nullptr);
    }
    ~CArchiveFileRandomAccess() override { SignalDestroy(&m_closeSignal); }

    IFileRandomAccessOp* Close() override;
    uint32_t CloseAndWait() override {
        IFileRandomAccessOp* op = Close();
        uint32_t error = 0;
        op->Wait(&error);
        op->Destroy();
        return error;
    }
    uint32_t Seek(uint32_t position) override {
        // The end itself is a legal position. Beyond it the seek fails and the old position stays.
        if (position > m_fileSize)
            return FILE_RA_ERROR_SEEK;
        m_position = position;
        return FILE_RA_ERROR_NONE;
    }
    uint32_t GetPosition() override { return m_position; }
    IFileRandomAccessOp* ReadCallback(uint32_t bytes, FileDataCallback callback, void* userValue) override {
        return Read(bytes, nullptr, callback, userValue);
    }
    IFileRandomAccessOp* ReadBuffer(uint32_t bytes, void* buffer) override {
        return Read(bytes, buffer, nullptr, nullptr);
    }
    uint32_t ReadCallbackAndWait(uint32_t bytes, FileDataCallback callback, void* userValue) override {
        return WaitAndDestroy(ReadCallback(bytes, callback, userValue));
    }
    uint32_t ReadBufferAndWait(uint32_t bytes, void* buffer) override {
        return WaitAndDestroy(ReadBuffer(bytes, buffer));
    }
    uint32_t GetSize() override { return m_fileSize; }

    // After the close has completed.
    void DestroyReader() {
        ASSERTMSG(m_close, "m_close");
        ASSERTMSG(m_closeComplete, "m_closeComplete");
        ReleaseReader();
    }
    // A read operation went.
    void ReadDestroyed() {
        if (!AtomicDecrement(&m_outstanding))
            CompleteClose();
    }

    CArchive* m_archive;
    FileId m_fileId;
    uint32_t m_stream;
    uint32_t m_mftIndex;
    uint32_t m_fileSize;
    uint32_t m_position = 0;
    // Only feeds the scheduler's sort key and carries the archive index in its upper bits; the
    // chunks are addressed through m_mftIndex.
    uint64_t m_storedOffset;
    // Read operations not yet destroyed, and 1 until the close.
    volatile uint32_t m_outstanding = 1;
    volatile uint32_t m_close = 0;
    volatile uint32_t m_closeComplete = 0;
    Signal m_closeSignal;

private:
    // Whoever brings the operations outstanding to 0 completes the close. The
    // waiter may destroy the reader as soon as it sees the flag, and the close
    // signal is auto-reset (so it cannot go first): the reader stays alive
    // until its signal has been set.
    void CompleteClose() {
        AtomicIncrement(&m_refs);
        __atomic_store_n(&m_closeComplete, 1u, __ATOMIC_RELEASE);
        CompleteHook();
        SignalSet(&m_closeSignal);
        ReleaseReader();
    }
    void ReleaseReader() {
        if (AtomicDecrement(&m_refs))
            return;
        {
            // Gives back the reference taken in OpenRandomAccess, so m_archive must not be used
            // after this.
            CArchiveLockScope lock;
            m_archive->Release();
        }
        MemDelete(this);
    }

    IFileRandomAccessOp* Read(uint32_t bytes, void* buffer, FileDataCallback callback, void* userValue);
    static uint32_t WaitAndDestroy(IFileRandomAccessOp* op) {
        uint32_t error = 0;
        op->Wait(&error);
        op->Destroy();
        return error;
    }

    // The close operation's, and the close completion's while it runs.
    volatile uint32_t m_refs = 1;
};

//============================================================================
// Operations
//============================================================================

CArchiveFileRandomAccessOp::CArchiveFileRandomAccessOp(uint32_t type, CArchiveFileRandomAccess* owner,
                                                       uint32_t position, uint32_t bytes, void* buffer,
                                                       FileDataCallback callback, void* userValue)
    : m_type(type), m_owner(owner), m_position(position), m_buffer(buffer), m_callback(callback),
      m_userValue(userValue), m_hasCallback(callback != nullptr), m_bytes(bytes), m_sortKeyBase(owner->m_storedOffset),
      m_closingCallDue(callback != nullptr) {
    SignalCreate(&m_bufferFreeSignal, 1, 0, nullptr);
    SignalCreate(&m_ownSignal, 0, 0, nullptr);
    // A close is completed by whoever brings m_outstanding to 0, not by its own operation, so it
    // watches the reader's flag and signal.
    if (type == RA_OP_CLOSE) {
        m_complete = &owner->m_closeComplete;
        m_signal = &owner->m_closeSignal;
    } else {
        m_complete = &m_ownComplete;
        m_signal = &m_ownSignal;
    }
}

CArchiveFileRandomAccessOp::~CArchiveFileRandomAccessOp() {
    SignalDestroy(&m_bufferFreeSignal);
    SignalDestroy(&m_ownSignal);
}

void CArchiveFileRandomAccessOp::Wait(uint32_t* error) {
    ASSERTMSG(error, "error");
    WaitForFlag(m_complete, m_signal, SIGNAL_INFINITE);
    ASSERTMSG(*m_complete, "*m_complete");
    *error = m_error;
}

int CArchiveFileRandomAccessOp::WaitTimeout(uint32_t milliseconds, uint32_t* error) {
    ASSERTMSG(error, "error");
    // On a timeout the error is 0 as well, so only the return value tells a timeout from success.
    if (!WaitForFlag(m_complete, m_signal, milliseconds)) {
        *error = 0;
        return 0;
    }
    *error = m_error;
    return 1;
}

void CArchiveFileRandomAccessOp::Destroy() {
    uint32_t error = 0;
    // Blocks until the operation is complete, because the scheduler and a disk read may still use
    // it. For a close this means that all read operations have to be destroyed first, or the wait
    // does not end.
    Wait(&error);
    // Copied out because the operation is deleted before its owner is told.
    CArchiveFileRandomAccess* owner = m_owner;
    if (m_type == RA_OP_CLOSE) {
        MemDelete(this);
        owner->DestroyReader();
        return;
    }
    // Reached when the read failed or was stopped before its last piece, so a callback can rely on
    // seeing either the last piece or this call before userValue is done with.
    if (m_closingCallDue)
        m_callback(nullptr, 0, 0, 0, FILE_RA_EVENT_CLOSE, m_userValue);
    MemDelete(this);
    owner->ReadDestroyed();
}

void CArchiveFileRandomAccessOp::Start(CmpDict2State*, uint8_t* const* chunkBuffers) {
    m_chunkBuffers[0] = chunkBuffers[0];
    m_chunkBuffers[1] = chunkBuffers[1];
    const uint64_t end = uint64_t(m_position) + m_bytes;
    m_storedStart = StoredPosition(m_position);
    m_storedEnd = StoredPosition(end);
    m_firstChunk = static_cast<uint32_t>(m_storedStart / CHUNK_SIZE);
    const uint64_t lastEnd = (m_storedEnd + CHUNK_SIZE - 1) / CHUNK_SIZE;
    // Ten bytes from 65530 are stored from 65530 up to 65544; with 65536-byte chunks lastEnd is 2
    // and m_firstChunk 0, so two chunks are read.
    m_chunkCount = lastEnd > m_firstChunk ? static_cast<uint32_t>(lastEnd - m_firstChunk) : 1;
    IssueChunkRead_CS();
}

void CArchiveFileRandomAccessOp::IssueChunkRead_CS() {
    CArchive* archive = m_owner->m_archive;
    // Counted before the read is issued. When OnRead calls this, its own chunk is still counted
    // too, so a failure below cannot complete the operation before that chunk is delivered.
    ++m_readsPending;
    ASSERTMSG(!(archive->m_activeFile || archive->m_activeRandomAccessReadOp),
              "!(m_activeFile || m_activeRandomAccessReadOp)");
    archive->m_activeRandomAccessReadOp = this;
    const uint64_t offset = uint64_t(CHUNK_SIZE) * (m_firstChunk + m_issued);
    uint32_t crc = 0;
    uint32_t bytes = 0;
    // ArchiveReadAsync is given a 32-bit offset. A larger one leaves bytes at 0 and fails below
    // like a chunk that isn't there.
    if (offset < 0xFFFFFFFFu) {
        ArchiveReadAsync(archive->m_engine, m_owner->m_mftIndex, static_cast<uint32_t>(offset), CHUNK_SIZE,
                         m_chunkBuffers[1], &crc, &bytes);
    }
    archive->m_activeRandomAccessReadOp = nullptr;
    ++m_issued;
    m_asked = bytes;
    if (!bytes) {
        LogPrintf(LOG_ERROR, "File 0x%x stream 0x%x: no stored chunk at %llu", m_owner->m_fileId, m_owner->m_stream,
                  static_cast<unsigned long long>(offset));
        m_error = FILE_RA_ERROR_READ;
        --m_readsPending;
        MaybeComplete_CS();
    }
}

void CArchiveFileRandomAccessOp::RoutedRead(void* buffer, uint64_t offset, uint32_t bytes) {
    ASSERTMSG(!m_isReadInFlight, "!m_isReadInFlight");
    m_isReadInFlight = true;
    // The operation itself is the notify target, so the read comes back through OnRead, which
    // checks the id stored here.
    m_owner->m_archive->m_file->ReadAsync(offset, bytes, buffer, this, &m_ioId);
}

void CArchiveFileRandomAccessOp::OnRead(IFileAsync*, uint32_t ioId, uint32_t, uint32_t, uint32_t bytes, void*) {
    // The lock is held by a local reference because MaybeComplete_CS may let a waiter free this
    // operation before Leave runs.
    CArchiveLock& lock = ArchiveLock();
    lock.Enter();
    if (m_error) {
        // Nothing more is delivered once the read failed.
        m_isReadInFlight = false;
        --m_readsPending;
        MaybeComplete_CS();
        lock.Leave();
        return;
    }
    ASSERTMSG(ioId == m_ioId, "ioId == m_ioId");
    ASSERTMSG(m_isReadInFlight, "m_isReadInFlight");
    m_ioId = 0;
    m_isReadInFlight = false;
    const uint32_t index = m_chunksDone++;
    // The chunk that just arrived moves to slot 0. Slot 1 then holds the previous chunk's buffer,
    // which the next read will overwrite, so the wait below must come before that read is issued.
    std::swap(m_chunkBuffers[0], m_chunkBuffers[1]);
    uint8_t* chunk = m_chunkBuffers[0];
    while (!m_bufferFree)
        ArchiveLockedWait(&m_bufferFreeSignal, SIGNAL_INFINITE);
    m_bufferFree = false;
    SignalReset(&m_bufferFreeSignal);
    // The chunk before may have failed meanwhile: then nothing more goes out.
    const bool failed = m_error != 0;
    // Compared before the next read is issued, since IssueChunkRead_CS overwrites m_asked.
    const bool complete = bytes == m_asked;
    if (!complete && !failed) {
        LogPrintf(LOG_ERROR, "File 0x%x stream 0x%x: read %u of %u bytes", m_owner->m_fileId, m_owner->m_stream,
                  bytes, m_asked);
        m_error = FILE_RA_ERROR_READ;
    }
    const bool last = index + 1 >= m_chunkCount;
    if (!last && !m_error)
        IssueChunkRead_CS();
    // The share of the read in this chunk, within its payload.
    const uint64_t chunkStart = uint64_t(CHUNK_SIZE) * (m_firstChunk + index);
    const uint32_t payload = bytes >= CHUNK_CRC_SIZE ? bytes - CHUNK_CRC_SIZE : 0;
    // For ten bytes from 65530 the first chunk's share is 65530 to 65532, 2 bytes, and the
    // second's is 0 to 65544 - 65536 = 8. A read starting right at a chunk's end, such as 65532,
    // gets an empty first share.
    uint32_t shareStart = index == 0 ? static_cast<uint32_t>(m_storedStart - chunkStart) : 0;
    uint32_t shareEnd = last ? static_cast<uint32_t>(std::min<uint64_t>(m_storedEnd - chunkStart, payload)) : payload;
    // Keeps the subtraction in Deliver from wrapping when a short chunk ends before the requested
    // start.
    shareStart = std::min(shareStart, shareEnd);
    lock.Leave();

    // Runs without the lock, so the CRC, the copy and the callback don't hold up the archive. An
    // error from issuing the next chunk came after failed was taken, so this chunk still goes out.
    if (complete && !failed)
        Deliver(chunk, bytes, shareStart, shareEnd, index);

    lock.Enter();
    m_bufferFree = true;
    SignalSet(&m_bufferFreeSignal);
    --m_readsPending;
    MaybeComplete_CS();
    lock.Leave();
}

void CArchiveFileRandomAccessOp::Deliver(const uint8_t* chunk, uint32_t bytes, uint32_t shareStart, uint32_t shareEnd,
                                         uint32_t index) {
    // The length test comes first, as the subtraction would wrap on a chunk shorter than its CRC.
    if (bytes < CHUNK_CRC_SIZE ||
        Crc32cCompute(0, chunk, bytes - CHUNK_CRC_SIZE) != LoadU32(chunk + bytes - CHUNK_CRC_SIZE)) {
        LogPrintf(LOG_ERROR, "File 0x%x stream 0x%x: chunk %u is corrupt", m_owner->m_fileId, m_owner->m_stream,
                  m_firstChunk + index);
        m_error = FILE_RA_ERROR_READ;
        return;
    }
    uint32_t share = shareEnd - shareStart;
    // Never goes past the m_bytes the caller asked for, which bounds the copy into its buffer.
    share = std::min(share, m_bytes - std::min(m_cursor, m_bytes));
    if (m_buffer) {
        memcpy(static_cast<uint8_t*>(m_buffer) + m_cursor, chunk + shareStart, share);
    } else if (m_hasCallback) {
        uint32_t flags = 0;
        if (index == 0)
            flags |= FILE_RA_EVENT_FIRST;
        if (index + 1 == m_chunkCount) {
            flags |= FILE_RA_EVENT_LAST;
            m_closingCallDue = false;
        }
        // A return of 1 stops the read: no further chunk is delivered and Wait reports
        // FILE_RA_ERROR_READ.
        if (m_callback(chunk + shareStart, share, m_cursor, m_owner->m_fileSize, flags, m_userValue) == 1)
            m_error = FILE_RA_ERROR_READ;
    } else {
        FATAL("Got random access file read callback without a buffer or a decode function.");
    }
    m_cursor += share;
}

void CArchiveFileRandomAccessOp::MaybeComplete_CS() {
    // An error ends the read early, but only once a chunk still in flight or in delivery has
    // finished with the buffers.
    if (m_readsPending || (m_chunksDone < m_chunkCount && !m_error))
        return;
    // Must come before the flag is set, while the operation is sure to exist.
    m_owner->m_archive->m_scheduler->Finish(this);
    // The signal first: the waiter returns on the flag and may destroy the
    // operation, its signal with it, at once. The signal is manual-reset, so
    // a waiter woken before the flag waits again and returns on the flag.
    SignalSet(m_signal);
    CompleteHook();
    __atomic_store_n(m_complete, 1u, __ATOMIC_RELEASE);
}

void ArchiveRandomAccessSetCompleteHookForTest(ArchiveRandomAccessHook hook) {
    __atomic_store_n(&s_completeHook, hook, __ATOMIC_RELEASE);
}

void ArchiveRandomAccessRead(CArchiveFileRandomAccessOp* op, void* buffer, uint64_t offset, uint32_t bytes) {
    op->RoutedRead(buffer, offset, bytes);
}

//============================================================================
// Reader
//============================================================================

IFileRandomAccessOp* CArchiveFileRandomAccess::Read(uint32_t bytes, void* buffer, FileDataCallback callback,
                                                    void* userValue) {
    ASSERTMSG(!m_close, "!m_close");
    ASSERTMSG(bytes, "bytes");
    auto* op = MEM_NEW(MEM_ARENA_DEFAULT, FILE_ARCHIVE_MEM_CATEGORY, CArchiveFileRandomAccessOp)(
        RA_OP_READ, this, m_position, bytes, buffer, callback, userValue);
    AtomicIncrement(&m_outstanding);
    // Moves on at once, not on completion, so reads can be issued back to back for consecutive
    // ranges. It isn't held to the file size; a read beyond the last stored chunk fails when that
    // chunk is asked for.
    m_position += bytes;
    CArchiveLockScope lock;
    CIoScheduler* scheduler = m_archive->m_scheduler;
    scheduler->Enqueue(op);
    // Puts the read ahead of the requests already waiting.
    scheduler->MoveToHead(op);
    return op;
}

IFileRandomAccessOp* CArchiveFileRandomAccess::Close() {
    auto* op = MEM_NEW(MEM_ARENA_DEFAULT, FILE_ARCHIVE_MEM_CATEGORY, CArchiveFileRandomAccessOp)(
        RA_OP_CLOSE, this, 0, 0, nullptr, nullptr, nullptr);
    __atomic_store_n(&m_close, 1u, __ATOMIC_RELEASE);
    // Drops the count the reader started with, so a reader is closed just once. With no read
    // operations left the close completes here, before the caller has the operation.
    if (!AtomicDecrement(&m_outstanding))
        CompleteClose();
    return op;
}

IFileRandomAccess* CArchive::OpenRandomAccess(FileId fileId, uint32_t stream, uint32_t openFlags,
                                              uint32_t* fileSize, uint32_t* error) {
    ASSERTMSG(fileId != 0, "fileId != 0");
    ASSERTMSG(fileSize, "fileSize");
    ASSERTMSG(error, "error");
    ASSERTMSG(openFlags & FILE_OPEN_READ, "flags & FILE_OPEN_READ");
    ASSERTMSG(!(openFlags & FILE_OPEN_WRITE), "!(flags & FILE_OPEN_WRITE)");
    CArchiveLockScope lock;
    *fileSize = 0;
    *error = 0;
    uint32_t mftIndex = 0;
    uint32_t size = 0;
    uint32_t extraBytes = 0;
    uint64_t offset = 0;
    // A write of the stream finishes first: the disk may give a later read
    // the bytes from before it.
    if (ArchiveFindStream(m_engine, fileId, stream, &mftIndex))
        ArchiveWaitForWrite_CS(this, mftIndex);
    if (!ArchiveGetStreamInfo(m_engine, fileId, stream, &mftIndex, &size, &extraBytes, &offset)) {
        *error = FILE_ARCHIVE_ERROR_NOT_FOUND;
        return nullptr;
    }
    // Chunk positions are computed straight from logical ones, which can't work on compressed
    // data.
    if (extraBytes) {
        *error = FILE_ARCHIVE_ERROR_COMPRESSED;
        return nullptr;
    }
    ASSERTMSG(m_archiveIndex <= FILE_ARCHIVE_INDEX_MAX, "m_archiveIndex <= 255");
    // The archive index sits above the offset bits, so sorting by this key groups requests by
    // archive first and then by place within it.
    const uint64_t key = (offset & ((uint64_t(1) << FILE_ARCHIVE_INDEX_SHIFT) - 1)) |
                         (uint64_t(m_archiveIndex) << FILE_ARCHIVE_INDEX_SHIFT);
    const uint32_t logical = ArchiveLogicalSize(size);
    auto* reader = MEM_NEW(MEM_ARENA_DEFAULT, FILE_ARCHIVE_MEM_CATEGORY, CArchiveFileRandomAccess)(
        this, fileId, stream, mftIndex, logical, key);
    AddRef();
    *fileSize = logical;
    return reader;
}

}  // namespace File
