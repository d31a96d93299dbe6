/*
 * Gives callers the streams of an archive kept in one disk file. CArchive turns file ids into
 * stream objects held in a table by MFT index; CIoScheduler starts their reads one at a time in
 * key order, and the engine calls back into CArchive for its disk reads, writes, flushes and
 * fences. One process-wide lock guards the tables and the engine, and waits let go of it. An open,
 * a lent buffer, a copied write and a pending flush or fence hold references, so OpenStream needs
 * its CloseStream and ReadAll or GetData its ReleaseData. Free functions at the end add id paths,
 * the default archive and handles.
 */
#include "Services/File3/ArchiveFileInternal.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/FileSys.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Path.h"
#include "Services/Compress/CmpCompress.h"
#include "Services/Crc/Crc.h"
#include "Services/File3/ArchiveStream.h"
#include "Services/File3/File.h"
#include "Services/File3/FileArchive.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace File {

using namespace Archive3;

namespace {

// A record of length and type followed by the 32-bit decompressed size. Write and WriteCompressed
// put it in front of compressed data, and GetStreamSize reads it back.
constexpr uint32_t EXTRA_HEADER_BYTES = EXTRA_RECORD_SIZE;
constexpr uint32_t CHUNK_HEADROOM = 16;  // room in front of a chunk buffer (decoder carry)
// Rounded up to a multiple of 16, so that the output area behind the state starts at an aligned
// offset: a state of 100 bytes would take 112.
constexpr uint32_t DECODER_BYTES = (sizeof(CmpDict2State) + 15) & ~15u;
// A UTF-16 unit takes at most 3 UTF-8 bytes (a surrogate pair takes 4 for its two units), so 260
// units and the terminator fit in 781 bytes.
constexpr uint32_t PATH_UTF8_BYTES = 260 * 3 + 1;

// Held without a reference: whoever sets it keeps the archive alive, and the destructor clears the
// pointer when that archive goes.
IArchive* s_defaultArchive = nullptr;
volatile uint32_t s_readOnly = 0;
uint32_t s_nextArchiveIndex = 0;

// The compressor's form of a payload: *outputBytes equals sourceBytes when
// it is to be stored as it is.
void CompressPayload(void* output, uint32_t* outputBytes, const void* source, uint32_t sourceBytes) {
    CmpCompress(output, outputBytes, source, sourceBytes, nullptr, 0, 0, nullptr);
}

// The stored form of a logical payload: a CRC-32C after every 65,532 bytes
// (4 zero bytes for an empty one); byte-swapped CRCs for big-endian targets.
// Null when it does not fit a stored range.
uint8_t* MakeStored(const uint8_t* header, uint32_t headerBytes, const uint8_t* data, uint32_t dataBytes,
                    bool bigEndian, uint32_t* storedBytes) {
    // Added in 64 bits, so that a header and nearly 4 GB of data cannot wrap round and pass the
    // size check below.
    const uint64_t logical = uint64_t(headerBytes) + dataBytes;
    const uint64_t expanded = ArchiveStoredSize(logical);
    if (expanded > MAX_ALLOC) {
        LogPrintf(LOG_ERROR, "Archive write of %llu bytes is too large", static_cast<unsigned long long>(logical));
        return nullptr;
    }
    auto* stored = static_cast<uint8_t*>(MEM_ALLOC(MEM_ARENA_DEFAULT, static_cast<uint32_t>(expanded),
                                                   FILE_ARCHIVE_MEM_CATEGORY));
    const uint32_t capacity = static_cast<uint32_t>(expanded);
    uint32_t out = 0;
    uint64_t in = 0;
    // Runs at least once, so an empty payload still gets a chunk of no data and its CRC. For
    // 70,000 logical bytes the pieces are 65,532 and 4,468, and out goes to 65,536 and then
    // 70,008.
    do {
        const uint32_t piece = static_cast<uint32_t>(std::min<uint64_t>(CHUNK_PAYLOAD, logical - in));
        uint8_t* chunk = stored + out;
        // Header and data are read as one run of bytes. A piece that crosses from one to the other
        // takes two rounds: with 8 header bytes and 100 data bytes the first round copies 8 and
        // the second 100.
        for (uint32_t copied = 0; copied < piece;) {
            const uint64_t at = in + copied;
            if (at < headerBytes) {
                const uint32_t n = std::min<uint32_t>(piece - copied, headerBytes - static_cast<uint32_t>(at));
                memcpy(chunk + copied, header + at, n);
                copied += n;
            } else {
                memcpy(chunk + copied, data + (at - headerBytes), piece - copied);
                copied = piece;
            }
        }
        // Each CRC starts from 0 and covers its own piece only, so a chunk can be checked without
        // the ones before it.
        uint32_t crc = Crc32cCompute(0, chunk, piece);
        if (bigEndian)
            crc = __builtin_bswap32(crc);
        memcpy(chunk + piece, &crc, CHUNK_CRC_SIZE);
        out += piece + CHUNK_CRC_SIZE;
        in += piece;
    } while (in < logical);
    ASSERTMSG(capacity >= out, "capacity >= expandedSize");
    *storedBytes = out;
    return stored;
}

// Whether the object at the stream's entry serves this file id too: an alias
// of its own. An entry that another writer's archive gives to several stored
// files serves only the one that opened it.
bool ServesFile(CArchive* archive, const CStreamedFile* file, FileId fileId) {
    // An entry with no other stored file on it serves whichever id led to it; only a shared entry
    // needs the comparison of contents below.
    if (file->m_fileId == fileId || !ArchiveEntryIsShared(archive->m_engine, file->m_mftIndex))
        return true;
    // First entry 0 means that the id names nothing. Without the test for it, two unknown ids
    // would compare equal and seem to share a content.
    const uint32_t first = ArchiveGetFirstEntry(archive->m_engine, fileId);
    return first && first == ArchiveGetFirstEntry(archive->m_engine, file->m_fileId);
}

// Finds the open object for a name in three steps: the table entry at the stream's index if it was
// opened under this very name, then any open object with the name, then the entry at the index if
// it serves the id as an alias. An exact name thus goes before an alias. The caller holds the
// archive lock.
CStreamedFile* FindByName(CArchive* archive, FileId fileId, uint32_t stream) {
    uint32_t mftIndex = 0;
    if (ArchiveFindStream(archive->m_engine, fileId, stream, &mftIndex)) {
        CStreamedFile* const* found = archive->m_openStreams.Find(mftIndex);
        if (found && (*found)->m_fileId == fileId && (*found)->m_stream == stream)
            return *found;
    }
    // The file id may have been deleted, or be an alias of the open one.
    for (auto it = archive->m_openStreams.begin(); it != archive->m_openStreams.end(); ++it) {
        CStreamedFile* file = it.Value();
        if (file->m_fileId == fileId && file->m_stream == stream)
            return file;
    }
    // An index still 0 means that the engine knows no such stream, so there is no entry an alias
    // could share.
    if (mftIndex) {
        CStreamedFile* const* found = archive->m_openStreams.Find(mftIndex);
        return found && ServesFile(archive, *found, fileId) ? *found : nullptr;
    }
    return nullptr;
}

}  // namespace

uint8_t* SchedulerDecoderOutput(CmpDict2State* decoder) {
    // The decoder state and one chunk of output are a single block, allocated by the CIoScheduler
    // constructor; the output begins right after the rounded state.
    return reinterpret_cast<uint8_t*>(decoder) + DECODER_BYTES;
}

//============================================================================
// The archive lock
//============================================================================

CArchiveLock& ArchiveLock() {
    // One lock for all archives, made at its first use. As it belongs to no archive, it stays
    // valid when an archive is deleted while the lock is held.
    static CArchiveLock s_lock;
    return s_lock;
}

// Waits with the archive lock given up at every level, so that the thread that will raise the
// signal can enter it. A caller two levels deep leaves both and has both again on return, also
// after a timeout. Other threads may have changed the tables meanwhile, so what was looked up
// before the call must be looked up again or held by a reference.
int ArchiveLockedWait(Signal* signal, uint32_t timeoutMs) {
    CArchiveLock& lock = ArchiveLock();
    const uint32_t depth = lock.LeaveAll();
    const int signalled = timeoutMs == SIGNAL_INFINITE ? SignalWait(signal) : SignalWaitTimeout(signal, timeoutMs);
    lock.Restore(depth);
    return signalled;
}

//============================================================================
// Scheduler
//============================================================================

CIoScheduler::CIoScheduler() {
    // The links lie inside the nodes, so the list must know their offset before the first insert.
    m_queue.SetLinkOffset(static_cast<int32_t>(offsetof(Node, link)));
    SparePoolInit(&m_nodes, sizeof(Node), FILE_SCHEDULER_POOL_NODES, __FILE__, MEM_ARENA_DEFAULT,
                  FILE_ARCHIVE_MEM_CATEGORY);
    m_decoder = static_cast<CmpDict2State*>(
        MEM_ALLOC(MEM_ARENA_DEFAULT, DECODER_BYTES + CHUNK_SIZE, FILE_ARCHIVE_MEM_CATEGORY));
    // The pointers kept are past the headroom, which lets a decoder put carried bytes just in
    // front of a chunk. The destructor has to step back by the same amount to free the block.
    for (uint8_t*& buffer : m_chunkBuffers) {
        buffer = static_cast<uint8_t*>(
                     MEM_ALLOC(MEM_ARENA_DEFAULT, CHUNK_HEADROOM + CHUNK_SIZE, FILE_ARCHIVE_MEM_CATEGORY)) +
                 CHUNK_HEADROOM;
    }
}

// A queued or active request would go on using the buffers freed here, so both must be gone before
// the scheduler is.
CIoScheduler::~CIoScheduler() {
    ASSERTMSG(m_queue.Head() == nullptr, "m_queue.Head() == NULL");
    ASSERTMSG(m_active == nullptr, "m_activeRequest == NULL");
    MemFree(m_decoder);
    for (uint8_t* buffer : m_chunkBuffers)
        MemFree(buffer - CHUNK_HEADROOM);
    SparePoolDestroy(&m_nodes);
}

// Puts the request into the queue by ascending sort key and starts it if nothing is running. The
// request remembers its node, which is how MoveToHead and Withdraw find it later.
void CIoScheduler::Enqueue(IIoRequest* request) {
    {
        CCritSectLock lock(m_queueLock);
        Node* node = ::new (SparePoolAlloc(&m_nodes, sizeof(Node))) Node();
        node->request = request;
        node->key = request->GetSortKey();
        request->SetSchedulerEntry(node);
        Node* next = m_queue.Head();
        // Equal keys are passed over, so requests with the same key keep their order of arrival:
        // with 10, 20, 20, 30 queued, a new 20 goes in front of the 30.
        while (next && next->key <= node->key)
            next = next->link.Next();
        if (next)
            m_queue.InsertBefore(node, next);
        else
            m_queue.InsertTail(node);
    }
    // Called once the queue lock is released, since Pump takes that lock itself and then runs the
    // request's Start.
    Pump();
    // The active read may be held back until its own reader asks for data. Now that another
    // request waits behind it, it has to go on, or the queue would stand still.
    if (m_active && m_active != request)
        m_active->Wake();
}

void CIoScheduler::MoveToHead(IIoRequest* request) {
    CCritSectLock lock(m_queueLock);
    // Null when the request is not queued: Pump has started it, or Withdraw has taken it out.
    Node* node = static_cast<Node*>(request->GetSchedulerEntry());
    if (!node)
        return;
    m_queue.InsertHead(node);
}

// Takes a request out before it starts. True means that it was still queued and will not run, so
// the caller must drop the reference the queue held, as CloseStream does; false means that it has
// been started or was never queued.
bool CIoScheduler::Withdraw(IIoRequest* request) {
    CCritSectLock lock(m_queueLock);
    Node* node = static_cast<Node*>(request->GetSchedulerEntry());
    if (!node)
        return false;
    node->link.Unlink();
    request->SetSchedulerEntry(nullptr);
    node->~Node();
    SparePoolFree(&m_nodes, node);
    return true;
}

void CIoScheduler::Finish(IIoRequest* request) {
    ASSERTMSG(request == m_active, "request == m_activeRequest");
    // Cleared before m_busy is given up. The other way round, a Pump on another thread could claim
    // the scheduler and set m_active, only to have it overwritten with null here.
    m_active = nullptr;
    const uint32_t oldValue = AtomicExchange(&m_busy, 0u);
    ASSERTMSG(oldValue == 1, "oldValue == 1");
    Pump();
}

// Starts the request at the head of the queue if none is running. m_busy is 1 from this claim
// until Finish, so one request at a time uses the decoder and the chunk buffers. When the claim
// fails nothing is lost: the running request's Finish pumps again.
void CIoScheduler::Pump() {
    if (!AtomicCompareExchange(&m_busy, 0u, 1u))
        return;
    IIoRequest* request = nullptr;
    {
        CCritSectLock lock(m_queueLock);
        if (Node* node = m_queue.Head()) {
            node->link.Unlink();
            request = node->request;
            request->SetSchedulerEntry(nullptr);
            node->~Node();
            SparePoolFree(&m_nodes, node);
        }
    }
    // With an empty queue the claim is handed back, or no later Enqueue could start anything.
    if (!request) {
        const uint32_t oldValue = AtomicExchange(&m_busy, 0u);
        ASSERTMSG(oldValue == 1, "oldValue == 1");
        return;
    }
    m_active = request;
    request->Start(m_decoder, m_chunkBuffers);
    // Others wait behind the new one: it may not wait for its own reader.
    bool queued = false;
    {
        CCritSectLock lock(m_queueLock);
        queued = m_queue.Head() != nullptr;
    }
    // The request may have ended during Start, and Finish has then cleared or replaced m_active;
    // only a request still active is woken.
    if (queued && m_active == request)
        request->Wake();
}

//============================================================================
// Temporary write buffers
//============================================================================

class CArchiveTempBuffer final : public IFileNotify {
public:
    // Holds a copy of engine data while its asynchronous write runs. It starts with one reference,
    // for its maker, and takes one on the archive, which OnWrite gives back, so the archive
    // outlives the write.
    CArchiveTempBuffer(CArchive* owner, uint32_t size) : m_owner(owner), m_size(size) {
        m_refCount.count = 1;
        owner->AddRef();
    }
    // The bytes share one block with the object and begin 64 bytes into it; the static assert
    // below keeps the object from growing into them.
    uint8_t* Data() { return reinterpret_cast<uint8_t*>(this) + HEADER_BYTES; }
    void Copy(const void* source, uint32_t sourceSize) {
        ASSERTMSG(sourceSize <= m_size, "sourceSize <= m_size");
        memcpy(Data(), source, sourceSize);
    }
    void AddRef() { RefCountIncrement(&m_refCount); }
    // The object was built in place in a raw block, so the last release runs the destructor by
    // hand and then frees the block.
    void Release() {
        if (!RefCountDecrement(&m_refCount)) {
            this->~CArchiveTempBuffer();
            MemFree(this);
        }
    }
    // Ends the write. The order matters: the counter belongs to the archive, so it is lowered
    // before the archive's reference is dropped, and the buffer's own release comes last because
    // it may free this object.
    void OnWrite(IFileAsync*, uint32_t, uint32_t, uint32_t, uint32_t, const void*) override {
        AtomicDecrement(&m_owner->m_tempWrites);
        m_owner->Release();
        Release();
    }

    static constexpr uint32_t HEADER_BYTES = 64;
    static CArchiveTempBuffer* New(CArchive* owner, uint32_t size) {
        void* block = MEM_ALLOC(MEM_ARENA_DEFAULT, HEADER_BYTES + size, FILE_ARCHIVE_MEM_CATEGORY);
        return ::new (block) CArchiveTempBuffer(owner, size);
    }

private:
    RefCount m_refCount;
    CArchive* m_owner;
    uint32_t m_size;
};
static_assert(sizeof(CArchiveTempBuffer) <= CArchiveTempBuffer::HEADER_BYTES, "CArchiveTempBuffer");

//============================================================================
// File::CArchive
//============================================================================

CArchive::CArchive(IFileAsync* file, uint32_t openFlags, const wchar* fullPath)
    : m_file(file), m_openFlags(openFlags), m_openStreams(FILE_OPEN_STREAMS_SLOTS) {
    m_refCount.count = 1;
    // A plain increment is enough, as FileArchiveOpen builds archives under the archive lock. The
    // mask bounds the number, so it can repeat when many archives are opened.
    m_archiveIndex = s_nextArchiveIndex++ & FILE_ARCHIVE_INDEX_MAX;
    m_scheduler = MEM_NEW(MEM_ARENA_DEFAULT, FILE_ARCHIVE_MEM_CATEGORY, CIoScheduler)();
    StrCopy(m_path, fullPath, 260);
}

// Takes the archive apart from the top: the scheduler, then the engine, then the files, because
// the engine's callbacks work through m_file and m_fd. m_engine is null when the open failed, and
// m_file is null when setting a file aside left none.
CArchive::~CArchive() {
    ASSERTMSG(m_openStreams.Count() == 0, "m_count == 0");
    if (s_defaultArchive == this)
        s_defaultArchive = nullptr;
    if (m_ownsScheduler)
        MemDelete(m_scheduler);
    if (m_engine)
        ArchiveClose(m_engine, nullptr);
    if (m_file)
        m_file->CloseKeepSize();
    if (m_fd >= 0)
        close(m_fd);
}

void CArchive::AddRef() {
    RefCountIncrement(&m_refCount);
}

void CArchive::Release() {
    if (RefCountDecrement(&m_refCount))
        return;
    // The destructor looks at the default archive, so it runs under the lock. The lock is not a
    // member, and the scope can leave it after the delete.
    CArchiveLockScope lock;
    MemDelete(this);
}

// Returns once no write of the entry is in flight. The reference keeps the object alive during the
// wait; the lookup is repeated after it, because the table may by then hold another object or
// none.
void ArchiveWaitForWrite_CS(CArchive* archive, uint32_t mftIndex) {
    CStreamedFile* file;
    while ((file = archive->FindOpen(mftIndex)) != nullptr && file->IsWriting_CS()) {
        file->AddRef();
        file->Wait_CS();
        file->Release();
    }
}

// Reads at an offset without moving any file position, going on after short reads and interrupted
// calls. The result is the bytes read, less than asked for at the end of the file or after an
// error: for 100 bytes with 60 left in the file it returns 60, so callers must compare.
uint32_t CArchive::ReadNow(uint64_t offset, uint32_t bytes, void* buffer) {
    if (m_fd < 0)
        return m_file->Read(offset, bytes, buffer);
    uint32_t done = 0;
    while (done < bytes) {
        const ssize_t n = pread(m_fd, static_cast<uint8_t*>(buffer) + done, bytes - done,
                                static_cast<off_t>(offset + done));
        if (n > 0) {
            done += static_cast<uint32_t>(n);
        } else if (n == 0 || errno != EINTR) {
            if (n < 0)
                LogPrintf(LOG_ERROR, u"Disk read failed %u: file '%S'", static_cast<unsigned>(errno), m_path);
            break;
        }
    }
    return done;
}

// As ReadNow, but into several buffers at once and through m_fd alone, with no way round a missing
// descriptor. The caller's pieces are changed as they fill, so the array cannot be used for a
// second read.
uint32_t CArchive::ReadVectorNow(uint64_t offset, iovec* pieces, uint32_t count) {
    uint32_t done = 0;
    while (count) {
        const ssize_t n = preadv(m_fd, pieces, static_cast<int>(count), static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n < 0)
                LogPrintf(LOG_ERROR, u"Disk read failed %u: file '%S'", static_cast<unsigned>(errno), m_path);
            break;
        }
        done += static_cast<uint32_t>(n);
        // Past the pieces filled, and into the one filled in part.
        size_t left = static_cast<size_t>(n);
        // For pieces of 100 and 50 bytes and a read of 120, the first is passed with 20 left over,
        // and the second then starts 20 bytes in with 30 to go.
        for (; count && left >= pieces->iov_len; ++pieces, --count)
            left -= pieces->iov_len;
        if (count && left) {
            pieces->iov_base = static_cast<uint8_t*>(pieces->iov_base) + left;
            pieces->iov_len -= left;
        }
    }
    return done;
}

CStreamedFile* CArchive::FindOpen(uint32_t mftIndex) {
    CStreamedFile* const* found = m_openStreams.Find(mftIndex);
    return found ? *found : nullptr;
}

// The first operation in flight takes one archive reference and one flush cycle for the whole
// group, and EndIo gives them back with the last: two overlapping fences raise m_ioCount to 2 but
// take a single reference.
void CArchive::BeginIo() {
    if (!m_ioCount++) {
        AddRef();
        AtomicIncrement(&m_flushCycles);
    }
}

// The count is a plain number, so callers hold the archive lock. The release may delete the
// archive, which is why the completions below call this as their last step.
void CArchive::EndIo() {
    ASSERTMSG(m_ioCount, "m_ioCount");
    if (!--m_ioCount) {
        AtomicDecrement(&m_flushCycles);
        Release();
    }
}

// Engine callbacks -----------------------------------------------------------

void CArchive::EngineFlush(void* host) {
    // OnSetSize answers this. The operation is counted before it is queued, so that its completion
    // cannot reach EndIo first.
    auto* self = static_cast<CArchive*>(host);
    self->BeginIo();
    // Once every earlier operation has retired; writes queued later wait.
    self->m_file->SetSize(FILE_SIZE_NONE, self, nullptr);
}

void CArchive::EngineBarrier(void* host) {
    // OnFence answers this. Unlike a flush it gives order only: nothing is synced to the disk.
    auto* self = static_cast<CArchive*>(host);
    self->BeginIo();
    self->m_file->Fence(self, nullptr);
}

// The sync runs before the lock is taken, so that a slow disk does not hold up other users of the
// archives. The engine hears of the flush only after it, since what it writes next may rely on the
// earlier writes being on the disk.
void CArchive::OnSetSize(IFileAsync*, uint32_t, uint32_t, uint32_t) {
    // Every write before the flush is in the file; make it durable.
    if (m_fd >= 0 && fdatasync(m_fd) != 0)
        LogPrintf(LOG_ERROR, u"Archive flush failed %u: file '%S'", static_cast<unsigned>(errno), m_path);
    CArchiveLockScope lock;
    ArchiveAdvanceWriteState(m_engine, ARCHIVE_EVENT_FLUSH);
    EndIo();
}

void CArchive::OnFence(IFileAsync*, uint32_t) {
    CArchiveLockScope lock;
    ArchiveAdvanceWriteState(m_engine, ARCHIVE_EVENT_BARRIER);
    EndIo();
}

// The engine does not say for whom it reads, so the archive keeps that in m_activeFile or
// m_activeRandomAccessReadOp. One of them must be set before an engine call that can ask for an
// asynchronous read; with neither set the read has nowhere to go and the process stops.
void CArchive::EngineReadAsync(void* host, void* buffer, uint64_t offset, uint32_t bytes) {
    auto* self = static_cast<CArchive*>(host);
    ASSERTMSG(bytes, "bytes");
    if (self->m_activeFile)
        self->m_activeFile->AsyncRead(buffer, offset, bytes);
    else if (self->m_activeRandomAccessReadOp)
        ArchiveRandomAccessRead(self->m_activeRandomAccessReadOp, buffer, offset, bytes);
    else
        FATAL("Unexpected async read request from the archive service.");
}

uint32_t CArchive::EngineReadSync(void* host, void* buffer, uint64_t offset, uint32_t bytes) {
    ASSERTMSG(bytes, "bytes");
    return static_cast<CArchive*>(host)->m_file->Read(offset, bytes, buffer);
}

void CArchive::EngineWrite(void* host, const void* data, uint64_t offset, uint32_t bytes) {
    auto* self = static_cast<CArchive*>(host);
    ASSERTMSG(bytes, "bytes");
    CStreamedFile* active = self->m_activeFile;
    // The stream's own write buffer stays with the stream object, so it is written without a copy.
    // Other engine data takes the copying way below.
    if (active && data == active->m_writeBuffer) {
        active->AsyncWrite(data, offset, bytes);
        return;
    }
    // The engine's data does not outlive the call.
    CArchiveTempBuffer* buffer = CArchiveTempBuffer::New(self, bytes);
    buffer->Copy(data, bytes);
    // Counted before the write is queued, since OnWrite may lower the count on another thread as
    // soon as it is.
    AtomicIncrement(&self->m_tempWrites);
    // The buffer now has two references, the maker's and the write's. The release below drops the
    // first, and OnWrite drops the second whenever the write ends.
    buffer->AddRef();
    self->m_file->WriteAsync(offset, bytes, buffer->Data(), buffer, nullptr);
    buffer->Release();
}

void CArchive::EngineCreateWrite(void* host, const void* data, uint64_t offset, uint32_t bytes) {
    static_cast<CArchive*>(host)->m_file->Write(offset, bytes, data);
}

// A writable open found the header invalid: the old file goes to its name
// plus ".corrupt" and a new, empty file takes its place.
int CArchive::EngineSetAside(void* host) {
    auto* self = static_cast<CArchive*>(host);
    char path[PATH_UTF8_BYTES];
    // The 8 extra bytes are the length of ".corrupt"; the terminator is already counted in
    // PATH_UTF8_BYTES.
    char aside[PATH_UTF8_BYTES + 8];
    StrUtf16ToUtf8(path, self->m_path, sizeof(path));
    snprintf(aside, sizeof(aside), "%s.corrupt", path);
    self->m_file->CloseKeepSize();
    self->m_file = nullptr;
    // A rename replaces its target, so a file set aside earlier under the same name is lost.
    const bool renamed = rename(path, aside) == 0;
    if (renamed)
        LogPrintf(LOG_ERROR, "Archive %s renamed to %s", path, aside);
    else
        LogPrintf(LOG_ERROR, "Archive %s could not be renamed (%d)", path, errno);
    uint32_t error = 0;
    uint64_t size = 0;
    // After a successful rename this makes a new file. After a failed one it opens the old file
    // again, whose size makes the test further down return 0.
    self->m_file = FileOpenAsync(self->m_path, self->m_openFlags, FILE_MODE_OPEN_ALWAYS, &error, &size);
    if (renamed && !self->m_file) {
        // Back as it was, so that nothing is lost.
        rename(aside, path);
        self->m_file = FileOpenAsync(self->m_path, self->m_openFlags, FILE_MODE_OPEN_EXISTING, &error, &size);
        return 0;
    }
    if (!renamed || !self->m_file || size)
        return 0;
    // The descriptor follows the file and not its name, so m_fd still refers to the file set
    // aside. Without a new one, reads would return the old bytes.
    if (self->m_fd >= 0)
        close(self->m_fd);
    self->m_fd = open(path, O_RDONLY | O_CLOEXEC);
    return 1;
}

// IArchive ---------------------------------------------------------------------

int CArchive::SetAutoCommit(int on) {
    CArchiveLockScope lock;
    // Remembered beside the engine's own setting, so that EndDependencyApply can turn deferral on
    // again after it has forced the tables out.
    m_autoCommit = on ? 1 : 0;
    ArchiveSetAutoCommit(m_engine, on);
    return 1;
}

void CArchive::ListStreams(TFArray<ArchiveFileListRecord>* files) {
    CArchiveLockScope lock;
    ArchiveListStreams(m_engine, files);
}

int CArchive::AddAlias(FileId newFileId, FileId existingFileId) {
    CArchiveLockScope lock;
    m_modified = 1;
    return ArchiveAddAlias(m_engine, newFileId, existingFileId);
}

int CArchive::DeleteFile(FileId fileId) {
    CArchiveLockScope lock;
    m_modified = 1;
    return ArchiveDeleteFile(m_engine, fileId);
}

int CArchive::GetIdRange(FileId fileId, FileId* lowest, FileId* highest) {
    CArchiveLockScope lock;
    return ArchiveGetIdRange(m_engine, fileId, lowest, highest);
}

int CArchive::StreamExists(FileId fileId, uint32_t stream) {
    CArchiveLockScope lock;
    return ArchiveFindStream(m_engine, fileId, stream, nullptr);
}

// Works from the stored size: without an extra-bytes header the answer is that size less the chunk
// CRCs, and the disk is not read. With one, the header's decompressed size counts, or the rest
// after the header when it gives none. With 1,000 logical bytes and an 8-byte header, a recorded
// 5,000 yields 5,000 and a recorded 0 yields 992. On failure *size is 0.
int CArchive::GetStreamSize(FileId fileId, uint32_t stream, uint32_t* size) {
    CArchiveLockScope lock;
    *size = 0;
    uint32_t mftIndex = 0;
    uint32_t stored = 0;
    uint32_t extraBytes = 0;
    uint64_t offset = 0;
    if (!ArchiveGetStreamInfo(m_engine, fileId, stream, &mftIndex, &stored, &extraBytes, &offset))
        return 0;
    if (extraBytes) {
        // The header is read from the disk: a write of it finishes first.
        ArchiveWaitForWrite_CS(this, mftIndex);
        // The wait gives up the lock, and the write may have changed the stream's size, place and
        // header, so everything is asked for again.
        if (!ArchiveGetStreamInfo(m_engine, fileId, stream, &mftIndex, &stored, &extraBytes, &offset))
            return 0;
    }
    const uint32_t logical = ArchiveLogicalSize(stored);
    if (!extraBytes) {
        *size = logical;
        return 1;
    }
    // The header has to lie within the first chunk's payload and within the stream. The test also
    // keeps a damaged length from setting the size of the allocation.
    if (extraBytes > CHUNK_PAYLOAD || extraBytes > logical)
        return 0;
    auto* header = static_cast<uint8_t*>(MEM_ALLOC(MEM_ARENA_DEFAULT, extraBytes, FILE_ARCHIVE_MEM_CATEGORY));
    uint32_t decompressedSize = 0;
    const bool valid = ArchiveReadSync(m_engine, mftIndex, 0, extraBytes, header) == extraBytes &&
                       ArchiveParseExtraBytes(header, extraBytes, &decompressedSize, nullptr);
    MemFree(header);
    if (!valid)
        return 0;
    *size = decompressedSize ? decompressedSize : logical - extraBytes;
    return 1;
}

int CArchive::OpenCheck(FileId fileId, uint32_t stream, uint32_t openFlags, uint32_t* openState) {
    CArchiveLockScope lock;
    ASSERTMSG(!(~m_openFlags & (openFlags & (FILE_OPEN_READ | FILE_OPEN_WRITE))),
              "!(~GetFlags() & (flags & (FILE_OPEN_READ | FILE_OPEN_WRITE)))");
    *openState = 0;
    // With neither access asked for this is a test of existence: the open state stays 0 and there
    // is nothing to close.
    if (!(openFlags & (FILE_OPEN_READ | FILE_OPEN_WRITE)))
        return ArchiveFindStream(m_engine, fileId, stream, nullptr);
    if (openFlags & FILE_OPEN_READ) {
        *openState = static_cast<uint32_t>(OpenStream(fileId, stream, nullptr, nullptr, nullptr, 0, nullptr));
        // A read that cannot be opened is no failure if writing was asked for too. The result is 1
        // with an open state of 0, and the first write then makes the stream and the open.
        if (!*openState && !(openFlags & FILE_OPEN_WRITE))
            return 0;
    }
    return 1;
}

int CArchive::OpenStream(FileId fileId, uint32_t stream, FileDataCallback dataCallback,
                         FileReadyCallback readyCallback, void* userValue, int storedForm, uint32_t* error) {
    CArchiveLockScope lock;
    uint32_t localError;
    if (!error)
        error = &localError;
    *error = 0;
    uint32_t mftIndex = 0;
    uint32_t size = 0;
    uint32_t extraBytes = 0;
    uint64_t offset = 0;
    if (!ArchiveGetStreamInfo(m_engine, fileId, stream, &mftIndex, &size, &extraBytes, &offset)) {
        *error = FILE_ARCHIVE_ERROR_NOT_FOUND;
        return 0;
    }
    CStreamedFile* file;
    while ((file = FindOpen(mftIndex)) != nullptr && file->IsWriting_CS()) {
        file->AddRef();
        file->Wait_CS();
        file->Release();
    }
    if (file) {
        // A second form, a second set of callbacks or another stored file
        // cannot share the read.
        if (dataCallback || readyCallback || file->m_dataCallback || (file->m_raw != 0) != (storedForm != 0) ||
            !ServesFile(this, file, fileId)) {
            LogPrintfAt(LOG_PERF, __FILE__, __LINE__,
                        "Failed to open file [%d,%d] because it's already open and cannot be shared. Try again.",
                        static_cast<int>(fileId), static_cast<int>(stream));
            *error = FILE_ARCHIVE_ERROR_NOT_SHAREABLE;
            return 0;
        }
        // Sharers use one object and one read. Each open adds to the count and holds its own
        // reference, which its CloseStream gives back.
        ++file->m_openCount;
        file->AddRef();
    } else {
        file = CStreamedFile::New(this, fileId, stream, mftIndex, size, extraBytes, offset, storedForm);
        file->m_dataCallback = dataCallback;
        file->m_readyCallback = readyCallback;
        file->m_userValue = userValue;
        // Only a stream with a data callback gets the closing event; the flag is what CloseStream
        // looks at to deliver it.
        if (dataCallback)
            file->StateSet(STREAM_STATE_CLOSE_CALL);
        file->m_openCount = 1;
        file->AddRef();  // the open's
        m_openStreams.Set(mftIndex, file);
        file->AddRef();  // the queue's
        // Comes last because the scheduler may start the read within the call: the callbacks, the
        // open count and the table entry must be in place by then.
        m_scheduler->Enqueue(file);
    }
    // Each open also counts as activity for IsIdle and keeps the archive alive until its
    // CloseStream.
    AtomicIncrement(&m_streamsOpen);
    AddRef();
    return 1;
}

void CArchive::CloseStream(FileId fileId, uint32_t stream, uint32_t* openState) {
    if (!*openState)
        return;
    CArchiveLockScope lock;
    CStreamedFile* file = FindByName(this, fileId, stream);
    ASSERTMSG(file, "streamedFile");
    ASSERTMSG(file->m_openCount, "m_openCount");
    // Only the last close takes the stream down; earlier ones just give back their reference and
    // their count.
    if (!--file->m_openCount) {
        if (m_scheduler->Withdraw(file))
            file->Release();  // the queue's
        // A stream still being written stays in the table, so that a new open or write finds it
        // and waits for the write.
        if (!file->IsWriting_CS()) {
            CStreamedFile** entry = m_openStreams.Find(file->m_mftIndex);
            if (entry && *entry == file)
                m_openStreams.Remove(file->m_mftIndex);
        }
        file->StateSet(STREAM_STATE_STOP);
        // A running read must be over before the close returns, because it may still call back
        // with a user value that the caller is about to give up.
        if (file->m_active) {
            file->ReadHere_CS();  // a read that nobody began ends here at once
            file->Wait_CS();
        }
        if (file->State() & STREAM_STATE_CLOSE_CALL) {
            // Cleared before the call, so the closing event is delivered once. It comes after the
            // wait above, so no piece of data follows it, and it runs with the archive lock held.
            file->StateClear(STREAM_STATE_CLOSE_CALL);
            file->m_dataCallback(nullptr, 0, 0, 0, STREAM_EVENT_CLOSE, file->m_userValue);
        }
    }
    *openState = 0;
    file->Release();
    AtomicDecrement(&m_streamsOpen);
    // May delete the archive, so nothing of it is used afterwards. The cleared open state makes a
    // second close with the same word do nothing.
    Release();
}

int CArchive::IsReady(FileId fileId, uint32_t stream, int noWait, uint32_t* error) {
    CArchiveLock& lock = ArchiveLock();
    // When the lock is taken, 0 means busy and *error is left as it was. A 0 therefore does not
    // tell a busy archive from data that is not there yet.
    if (noWait) {
        if (!lock.TryEnter())
            return 0;
    } else {
        lock.Enter();
    }
    CStreamedFile* file = FindByName(this, fileId, stream);
    if (!file) {
        LogPrintf(LOG_ERROR, "File 0x%x stream 0x%x deleted while open for reading", fileId, stream);
        FATAL("streamedFile");
    }
    // Reread_CS is called only when no write is in flight; ReadyForData keeps the same rule by
    // waiting for the write first.
    if ((file->State() & STREAM_STATE_STALE) && !file->IsWriting_CS())
        file->Reread_CS();
    file->Wake();  // a read held back for its reader begins
    const int ready = file->m_op == OP_DONE;
    if (error)
        *error = file->m_error;
    lock.Leave();
    return ready;
}

namespace {

// The data of an open stream once its read is done; bytes 0 and null when
// there is none.
const void* LendData(CStreamedFile* file, uint32_t* bytes, uint32_t* extraBytes) {
    // Counted before the checks below, so a null result is a loan too and has to be given back
    // with ReleaseData like any other.
    ++file->m_lentBuffers;
    file->AddRef();
    *bytes = 0;
    if (extraBytes)
        *extraBytes = 0;
    SharedBuffer* buffer = file->m_entireFileBuffer;
    if (!buffer || file->m_error || (file->State() & STREAM_STATE_CORRUPT))
        return nullptr;
    uint32_t skip = 0;
    uint32_t count = file->m_size;
    // Stored form goes out with its chunk CRCs, the pointer set past the header: for a buffer of
    // 1,004 bytes with 8 extra bytes, the caller gets 996 bytes starting at byte 8.
    if (file->m_raw) {
        skip = std::min(file->m_extraBytes, buffer->bytes);
        count = buffer->bytes - skip;
        if (extraBytes)
            *extraBytes = skip;
    }
    count = std::min(count, buffer->bytes - skip);
    // The loan has its own reference to the buffer, apart from the one to the stream, and the list
    // entry is how ReleaseData gets from the data pointer back to the buffer.
    AtomicIncrement(&buffer->refs);
    const void* data = buffer->Data() + skip;
    file->m_lent.Add(CStreamedFile::Lent{data, buffer});
    *bytes = count;
    return data;
}

// The order is fixed: a write ends first, then stale data is read again, and only then is the read
// hurried and waited for. Hurrying earlier could act on a read that is about to be replaced.
void ReadyForData(CArchive* archive, CStreamedFile* file, bool moveToHead) {
    while (file->IsWriting_CS())
        file->Wait_CS();
    if (file->State() & STREAM_STATE_STALE)
        file->Reread_CS();
    if (moveToHead && file->m_schedulerEntry)
        archive->m_scheduler->MoveToHead(file);
    file->ReadHere_CS();
    file->Wait_CS();
}

}  // namespace

const void* CArchive::ReadAll(FileId fileId, uint32_t stream, uint32_t* bytes) {
    CArchiveLockScope lock;
    CStreamedFile* file = FindByName(this, fileId, stream);
    ASSERTMSG(file, "file");
    ReadyForData(this, file, true);
    if (file->State() & STREAM_STATE_CORRUPT) {
        LogPrintf(LOG_ERROR, "File 0x%x stream 0x%x is corrupt", fileId, stream);
        // Only an archive open for writing passes the damage on to the engine. In both cases
        // LendData then gives null with 0 bytes.
        if (m_openFlags & FILE_OPEN_WRITE)
            ArchiveMarkCorrupt(m_engine);
    }
    return LendData(file, bytes, nullptr);
}

const void* CArchive::GetData(FileId fileId, uint32_t stream, uint32_t* bytes, uint32_t* extraBytes) {
    CArchiveLockScope lock;
    CStreamedFile* file = FindByName(this, fileId, stream);
    ASSERTMSG(file, "file");
    ReadyForData(this, file, false);
    return LendData(file, bytes, extraBytes);
}

void CArchive::ReleaseData(FileId fileId, uint32_t stream, const void* data) {
    CArchiveLockScope lock;
    CStreamedFile* file = FindByName(this, fileId, stream);
    ASSERTMSG(file, "file");
    ASSERTMSG(file->m_lentBuffers, "m_lentBuffers");
    --file->m_lentBuffers;
    if (data) {
        // The same pointer may be lent several times and stands in the list once for each loan.
        // One entry is removed per call, and as equal pointers belong to the same buffer it does
        // not matter which.
        for (uint32_t i = file->m_lent.Count(); i-- > 0;) {
            if (file->m_lent[i].data == data) {
                SharedBufferRelease(file->m_lent[i].buffer);
                file->m_lent.DeleteUnordered(i);
                break;
            }
        }
    }
    file->Release();
}

namespace {

// The stream's object for a write, made when it has none, with the open
// that the handle's open state stands for.
CStreamedFile* WriteObject(CArchive* archive, FileId fileId, uint32_t stream, uint32_t* openState) {
    archive->m_modified = 1;
    CStreamedFile* file;
    // One write at a time; a read of the old data finishes first.
    while ((file = FindByName(archive, fileId, stream)) != nullptr &&
           (file->IsWriting_CS() || file->IsReading_CS())) {
        file->AddRef();
        // A read still queued is moved to the front, so that the write does not wait behind the
        // reads of other streams.
        if (file->m_schedulerEntry)
            archive->m_scheduler->MoveToHead(file);
        file->Wait_CS();
        file->Release();
    }
    if (!file) {
        // Stays 0 for a stream that does not exist yet, so the object is made without an entry.
        uint32_t mftIndex = 0;
        ArchiveFindStream(archive->m_engine, fileId, stream, &mftIndex);
        file = CStreamedFile::New(archive, fileId, stream, mftIndex, 0, 0, 0, 0);
        // Nothing is to be read for an object made for a write, so it begins as done and does not
        // count as reading.
        file->m_op = OP_DONE;
    }
    // A caller without an open gets one here, with the same counts and references that OpenStream
    // takes, so CloseStream can undo either. A handle that already opened the stream for reading
    // comes with a set state and adds nothing.
    if (!*openState) {
        *openState = 1;
        ++file->m_openCount;
        archive->AddRef();
        file->AddRef();
        AtomicIncrement(&archive->m_streamsOpen);
    }
    return file;
}

}  // namespace

void CArchive::Write(FileId fileId, uint32_t stream, uint32_t bytes, const void* data, uint32_t writeFlags,
                     uint32_t* openState) {
    CArchiveLockScope lock;
    CStreamedFile* file = WriteObject(this, fileId, stream, openState);
    ASSERTMSG(!file->m_raw, "!m_raw");
    uint8_t header[EXTRA_HEADER_BYTES] = {};
    uint32_t headerBytes = 0;
    const uint8_t* payload = static_cast<const uint8_t*>(data);
    uint32_t payloadBytes = bytes;
    uint8_t* compressed = nullptr;
    // Data no longer than the header could not become smaller with a header in front, so the
    // compressor is not tried.
    if (!(writeFlags & FILE_WRITE_UNCOMPRESSED) && bytes > EXTRA_HEADER_BYTES) {
        compressed = static_cast<uint8_t*>(MEM_ALLOC(MEM_ARENA_DEFAULT, bytes, FILE_ARCHIVE_MEM_CATEGORY));
        uint32_t compressedBytes = bytes;
        CompressPayload(compressed, &compressedBytes, data, bytes);
        // Compression is kept only if the header fits into what it saved. Were the header 8 bytes,
        // 992 compressed bytes would be kept for a source of 1,000, and 993 would not.
        // Incompressible data comes back at its full length and fails the test, so it is stored
        // plain and without a header.
        if (compressedBytes + EXTRA_HEADER_BYTES <= bytes) {
            const ArchiveExtraRecord record{static_cast<uint16_t>(EXTRA_HEADER_BYTES), EXTRA_TYPE_DECOMPRESSED_SIZE};
            memcpy(header, &record, sizeof(record));
            memcpy(header + sizeof(record), &bytes, sizeof(bytes));
            headerBytes = EXTRA_HEADER_BYTES;
            payload = compressed;
            payloadBytes = compressedBytes;
        }
    }
    ASSERTMSG(headerBytes == 0 || payload == compressed, "extraBytes == 0");
    uint32_t storedBytes = 0;
    uint8_t* stored =
        MakeStored(header, headerBytes, payload, payloadBytes, (writeFlags & FILE_WRITE_BIG_ENDIAN) != 0, &storedBytes);
    MemFree(compressed);
    // Null when the size was refused: nothing is written then, but the open that WriteObject may
    // have made still stands and has to be closed.
    if (stored)
        file->WriteStoredForm(stored, storedBytes, headerBytes);
}

void CArchive::WriteCompressed(FileId fileId, uint32_t stream, uint32_t bytes, const void* data,
                               uint32_t decompressedSize, uint32_t writeFlags, uint32_t* openState) {
    CArchiveLockScope lock;
    CStreamedFile* file = WriteObject(this, fileId, stream, openState);
    ASSERTMSG(!file->m_raw, "!m_raw");
    uint8_t header[EXTRA_HEADER_BYTES] = {};
    uint32_t headerBytes = 0;
    // Equal sizes mean that the data was not compressed, so it gets no header: 600 bytes of an
    // original 1,000 get one, 1,000 of 1,000 do not.
    if (bytes < decompressedSize) {
        const ArchiveExtraRecord record{static_cast<uint16_t>(EXTRA_HEADER_BYTES), EXTRA_TYPE_DECOMPRESSED_SIZE};
        memcpy(header, &record, sizeof(record));
        memcpy(header + sizeof(record), &decompressedSize, sizeof(decompressedSize));
        headerBytes = EXTRA_HEADER_BYTES;
    }
    uint32_t storedBytes = 0;
    uint8_t* stored = MakeStored(header, headerBytes, static_cast<const uint8_t*>(data), bytes,
                                 (writeFlags & FILE_WRITE_BIG_ENDIAN) != 0, &storedBytes);
    if (stored)
        file->WriteStoredForm(stored, storedBytes, headerBytes);
}

void CArchive::WriteStored(FileId fileId, uint32_t stream, const void* data, uint32_t bytes, uint32_t extraBytes) {
    CArchiveLockScope lock;
    m_modified = 1;
    uint32_t mftIndex = 0;
    ArchiveFindStream(m_engine, fileId, stream, &mftIndex);
    CStreamedFile* open = FindByName(this, fileId, stream);
    // The stored form replaces the stream as a whole, and here the stream must not be open, not
    // even through an alias.
    ASSERTMSG(!open, "!file");
    // The word is local, but the open it stands for remains after the return. That is why the
    // caller must end the write with CloseStream and a state of 1 of its own.
    uint32_t openState = 0;
    CStreamedFile* file = WriteObject(this, fileId, stream, &openState);
    const uint64_t total = uint64_t(bytes) + extraBytes;
    ASSERTMSG(total <= MAX_ALLOC, "bytes + extraBytes <= MAX_ALLOC");
    // At least one byte is allocated, so that an empty stream has a buffer too.
    auto* stored = static_cast<uint8_t*>(
        MEM_ALLOC(MEM_ARENA_DEFAULT, static_cast<uint32_t>(std::max<uint64_t>(total, 1)), FILE_ARCHIVE_MEM_CATEGORY));
    // data points past the header, as GetData gives it, so the copy starts before it: 996 bytes
    // with 8 extra bytes copy 1,004 from data - 8. The chunk CRCs are already among them, and
    // MakeStored is not needed.
    if (total)
        memcpy(stored, static_cast<const uint8_t*>(data) - extraBytes, static_cast<size_t>(total));
    file->WriteStoredForm(stored, static_cast<uint32_t>(total), extraBytes);
}

int CArchive::IsIdle() {
    CArchiveLockScope lock;
    // m_tempWrites is loaded atomically because OnWrite lowers it without taking the archive lock.
    return !m_openStreams.Count() && !m_ioCount && !m_streamsOpen && !m_flushCycles &&
           !__atomic_load_n(&m_tempWrites, __ATOMIC_ACQUIRE) && ArchiveIsIdle(m_engine);
}

uint64_t CArchive::GetFileSize() {
    CArchiveLockScope lock;
    return PathGetFileSize(m_path);
}

}  // namespace File

using File::CArchive;
using File::CArchiveLockScope;

//============================================================================
// File-id paths
//============================================================================

bool FileMakeIdPath(FileId fileId, wchar path[FILE_ID_PATH_CHARS]) {
    return FileMakeIdStreamPath(fileId, 0, path);
}

bool FileMakeIdStreamPath(FileId fileId, uint32_t stream, wchar path[FILE_ID_PATH_CHARS]) {
    // Id 0 names no file, so ids are numbered from 1 and written as id - 1 in two characters, the
    // low one first. Id 1 gives the base character twice; id FILE_ID_PATH_SPAN + 1 gives the base
    // and then base + 1. Stream 0 adds no third character, so its path is also that of the file.
    if (!fileId || fileId > FILE_ID_PATH_MAX_ID || stream > FILE_ID_PATH_MAX_STREAM) {
        path[0] = 0;
        return false;
    }
    path[0] = static_cast<wchar>((fileId - 1) % FILE_ID_PATH_SPAN + FILE_ID_PATH_BASE);
    path[1] = static_cast<wchar>((fileId - 1) / FILE_ID_PATH_SPAN + FILE_ID_PATH_BASE);
    path[2] = stream ? static_cast<wchar>(stream + FILE_ID_PATH_BASE) : 0;
    path[3] = 0;
    return true;
}

// The inverse of FileMakeIdStreamPath, and the test that tells an id path from a disk path: 0
// means that it is no id path. A base character followed by base + 1 gives 0 + FILE_ID_PATH_SPAN +
// 1, the id it was made from.
FileId FileConvertPathToId(const wchar* path, uint32_t* stream) {
    ASSERTMSG(path, "data");
    if (stream)
        *stream = 0;
    // The terminator lies below the base too, so an empty or one-character path ends the test
    // before anything past its end is read.
    if (path[0] < FILE_ID_PATH_BASE || path[1] < FILE_ID_PATH_BASE)
        return 0;
    // A third character must be a stream character and the last one; otherwise the path is not an
    // id path.
    if (path[2] && (path[2] < FILE_ID_PATH_BASE || path[3]))
        return 0;
    if (stream && path[2])
        *stream = path[2] - FILE_ID_PATH_BASE;
    return static_cast<FileId>(path[0] - FILE_ID_PATH_BASE) +
           FILE_ID_PATH_SPAN * static_cast<FileId>(path[1] - FILE_ID_PATH_BASE) + 1;
}

void FileIdPathToText(const wchar* path, uint32_t capacity, wchar* text) {
    const FileId fileId = FileConvertPathToId(path, nullptr);
    if (fileId)
        StrPrintf(text, capacity, u"0x%x", fileId);
    else
        StrCopy(text, path, capacity);
}

//============================================================================
// Archives
//============================================================================

IArchive* FileArchiveOpen(const wchar* path, uint32_t programId, uint32_t openFlags, uint32_t* error,
                          FileArchiveProgress progress, int* corrupt, uint32_t targetPlatform) {
    ASSERTMSG(path, "path");
    ASSERTMSG(!FileConvertPathToId(path, nullptr), "!ExtractArchiveFileId(path, NULL)");
    uint32_t localError;
    if (!error)
        error = &localError;
    *error = 0;
    if (corrupt)
        *corrupt = 0;
    wchar full[PATH_MAX_CHARS];
    if (!PathGetFullPath(path, PATH_MAX_CHARS, full)) {
        *error = FILE_ARCHIVE_ERROR_NO_STREAM;
        return nullptr;
    }
    const bool writable = (openFlags & FILE_OPEN_WRITE) != 0;
    uint64_t size = 0;
    // Opening for writing makes a missing file, while a read-only open fails on it.
    IFileAsync* file =
        FileOpenAsync(full, openFlags, writable ? FILE_MODE_OPEN_ALWAYS : FILE_MODE_OPEN_EXISTING, error, &size);
    if (!file)
        return nullptr;
    CArchiveLockScope lock;
    CArchive* archive = MEM_NEW(MEM_ARENA_DEFAULT, File::FILE_ARCHIVE_MEM_CATEGORY, CArchive)(file, openFlags, full);
    char utf8[File::PATH_UTF8_BYTES];
    StrUtf16ToUtf8(utf8, full, sizeof(utf8));
    // A second descriptor on the same file, for positional reads and for the sync after a flush.
    // If it cannot be opened m_fd stays negative, and ReadNow reads through m_file.
    archive->m_fd = open(utf8, O_RDONLY | O_CLOEXEC);
    Archive3::archive* engine = nullptr;
    // The engine may call back before this returns, EngineSetAside among others, so the archive
    // with its file and descriptor has to be complete by now. A read-only archive passes no
    // callback that writes, flushes or replaces the file. The archive itself is the host pointer
    // that the callbacks cast back.
    Archive3::ArchiveOpen(programId, writable ? 1 : 0, size, writable ? CArchive::EngineFlush : nullptr,
                          CArchive::EngineReadAsync,
                          CArchive::EngineReadSync, progress, writable ? CArchive::EngineBarrier : nullptr,
                          writable ? CArchive::EngineWrite : nullptr,
                          writable ? CArchive::EngineCreateWrite : nullptr, archive, &engine, corrupt,
                          targetPlatform, writable ? CArchive::EngineSetAside : nullptr);
    archive->m_engine = engine;
    if (!engine) {
        *error = FILE_ARCHIVE_ERROR_OPEN;
        // Drops the only reference, and the destructor closes the file and the descriptor. On
        // success that first reference goes to the caller.
        archive->Release();
        return nullptr;
    }
    return archive;
}

void FileSetDefaultArchive(IArchive* archive) {
    ASSERTMSG(archive, "archive");
    CArchiveLockScope lock;
    File::s_defaultArchive = archive;
}

IArchive* FileGetDefaultArchive() {
    CArchiveLockScope lock;
    return File::s_defaultArchive;
}

void FileSetReadOnly(int on) {
    // FileOpenStream looks at the switch when a stream is opened, so handles that are already open
    // are not affected.
    AtomicExchange(&File::s_readOnly, on ? 1u : 0u);
}

namespace {

IArchive* ArchiveOrDefault(IArchive* archive) {
    // A null archive stands for the default one, which must have been set by then.
    if (!archive)
        archive = FileGetDefaultArchive();
    ASSERTMSG(archive, "archivePtr");
    return archive;
}

}  // namespace

File::CFileHandle* FileOpenStream(IArchive* archive, FileId fileId, uint32_t stream, uint32_t openFlags,
                                  FileDataCallback dataCallback, FileReadyCallback readyCallback, void* userValue,
                                  uint32_t* error) {
    uint32_t localError;
    if (!error)
        error = &localError;
    *error = 0;
    ASSERTMSG(fileId, "fileId");
    archive = ArchiveOrDefault(archive);
    if (stream > FILE_ID_PATH_MAX_STREAM) {
        // A file-id path may name one; archive streams are 8-bit.
        *error = (openFlags & (FILE_OPEN_READ | FILE_OPEN_WRITE)) ? FILE_ARCHIVE_ERROR_NOT_FOUND
                                                                   : FILE_ARCHIVE_ERROR_NO_STREAM;
        return nullptr;
    }
    if (__atomic_load_n(&File::s_readOnly, __ATOMIC_ACQUIRE) && (openFlags & FILE_OPEN_WRITE)) {
        *error = FILE_ARCHIVE_ERROR_READ_ONLY;
        return nullptr;
    }
    ASSERTMSG(!(~archive->GetFlags() & (openFlags & (FILE_OPEN_READ | FILE_OPEN_WRITE))),
              "!(~archivePtr->GetFlags() & (flags & (FILE_OPEN_READ | FILE_OPEN_WRITE)))");
    uint32_t openState = 0;
    if (!(openFlags & (FILE_OPEN_READ | FILE_OPEN_WRITE))) {
        if (!archive->StreamExists(fileId, stream)) {
            *error = FILE_ARCHIVE_ERROR_NO_STREAM;
            return nullptr;
        }
    } else if (openFlags & FILE_OPEN_READ) {
        openState = static_cast<uint32_t>(
            archive->OpenStream(fileId, stream, dataCallback, readyCallback, userValue, 0, error));
        if (!openState) {
            if (!(openFlags & FILE_OPEN_WRITE))
                return nullptr;
            *error = 0;  // the write makes the stream
        }
    }
    // The handle carries the open state, so that its close matches the open made here. For a
    // stream opened only for writing the state is still 0, and the first write makes the open.
    File::CFileHandle* handle = FileHandleNewForStream(archive, fileId, stream, openFlags, openState);
    handle->AddRef();
    return handle;
}

File::CFileHandle* FileOpenId(FileId fileId, uint32_t openFlags, uint32_t* error) {
    return FileOpenStream(nullptr, fileId, 0, openFlags, nullptr, nullptr, nullptr, error);
}

int FileExists(const wchar* path) {
    uint32_t stream = 0;
    // The path alone decides where to look: an id path goes to the default archive, anything else
    // to the disk.
    if (const FileId fileId = FileConvertPathToId(path, &stream))
        return ArchiveOrDefault(nullptr)->StreamExists(fileId, stream);
    return PathFileExists(path) ? 1 : 0;
}

int FileDelete(const wchar* path) {
    // A stream character in the path is not looked at: the file id is deleted as a whole, with all
    // its streams unless another id still names them.
    if (const FileId fileId = FileConvertPathToId(path, nullptr))
        return ArchiveOrDefault(nullptr)->DeleteFile(fileId);
    return PathDeleteFile(path) ? 1 : 0;
}

int FileStreamExists(IArchive* archive, FileId fileId, uint32_t stream) {
    ASSERTMSG(fileId, "fileId");
    return ArchiveOrDefault(archive)->StreamExists(fileId, stream);
}

int FileDeleteId(IArchive* archive, FileId fileId) {
    return ArchiveOrDefault(archive)->DeleteFile(fileId);
}

void FileListStreams(IArchive* archive, TFArray<ArchiveFileListRecord>* files) {
    ASSERTMSG(files, "files");
    ArchiveOrDefault(archive)->ListStreams(files);
}

int FileSetAutoCommit(IArchive* archive, int on) {
    return ArchiveOrDefault(archive)->SetAutoCommit(on);
}

int FileGetIdRange(IArchive* archive, FileId fileId, FileId* lowest, FileId* highest) {
    return ArchiveOrDefault(archive)->GetIdRange(fileId, lowest, highest);
}
