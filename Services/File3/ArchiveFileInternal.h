#pragma once
// The archive file layer's own classes: the archive lock, the I/O
// scheduler and File::CArchive, shared by the stream reader and writer and
// the random-access reader.

#include "Core/Collections/Dictionary.h"
#include "Core/Collections/List.h"
#include "Core/Platform/Common/FileAsync.h"
#include "Core/Platform/Common/Sync.h"
#include "Services/Archive3/ArchiveEngine.h"
#include "Services/Archive3/ArchiveFormat.h"
#include "Services/Compress/CmpDict2.h"
#include "Services/File3/Archive.h"
#include "Services/SpareList/SpareList.h"

#include <sys/uio.h>

namespace File {

// The memory category named "Archive".
constexpr uint32_t FILE_ARCHIVE_MEM_CATEGORY = 23;
constexpr uint32_t FILE_STREAM_POOL_OBJECTS = 800;
constexpr uint32_t FILE_SCHEDULER_POOL_NODES = 256;
constexpr uint32_t FILE_OPEN_STREAMS_SLOTS = 1024;
constexpr uint32_t FILE_WAIT_STEP_MS = 1000;
// Disk offsets carry the archive index in their top 8 bits.
constexpr uint32_t FILE_ARCHIVE_INDEX_SHIFT = 56;
constexpr uint32_t FILE_ARCHIVE_INDEX_MAX = 255;

//============================================================================
// The archive lock: one recursive lock over every archive, its engine and
// the default archive. Waits give up every level the waiting thread holds
// and take them again afterwards.
//============================================================================

class CArchiveLock {
public:
    void Enter() {
        m_section.Enter();
        ++m_depth;
    }
    void Leave() {
        --m_depth;
        m_section.Leave();
    }
    bool TryEnter() {
        if (!m_section.TryEnter())
            return false;
        ++m_depth;
        return true;
    }
    // The caller holds the lock; returns the levels it held.
    uint32_t LeaveAll() {
        const uint32_t depth = m_depth;
        m_depth = 0;
        for (uint32_t i = 0; i < depth; ++i)
            m_section.Leave();
        return depth;
    }
    void Restore(uint32_t depth) {
        for (uint32_t i = 0; i < depth; ++i)
            m_section.Enter();
        m_depth = depth;
    }

private:
    CCritSect m_section;
    uint32_t m_depth = 0;
};

CArchiveLock& ArchiveLock();

class CArchiveLockScope {
public:
    CArchiveLockScope() { ArchiveLock().Enter(); }
    ~CArchiveLockScope() { ArchiveLock().Leave(); }
    CArchiveLockScope(const CArchiveLockScope&) = delete;
    CArchiveLockScope& operator=(const CArchiveLockScope&) = delete;
};

// Waits for the signal with the archive lock given up meanwhile; 1 when
// signalled.
int ArchiveLockedWait(Signal* signal, uint32_t timeoutMs);

//============================================================================
// I/O scheduler: one request active at a time, the others queued by disk
// offset. Every operation runs under the archive lock.
//============================================================================

constexpr uint32_t FILE_CHUNK_BUFFERS = 2;
// Chunks of uncompressed data read at a time straight into a whole-file
// buffer.
constexpr uint32_t FILE_READ_BATCH_CHUNKS = 16;

class IIoRequest {
public:
    virtual ~IIoRequest() = default;
    // Makes the request active with the scheduler's decoder and its two
    // chunk buffers of Archive3::CHUNK_SIZE bytes.
    virtual void Start(CmpDict2State* decoder, uint8_t* const* chunkBuffers) = 0;
    virtual void SetSchedulerEntry(void* entry) = 0;
    virtual void* GetSchedulerEntry() = 0;
    virtual uint64_t GetSortKey() = 0;
    // Another request waits behind this active one: a read held back until
    // someone asks for its data begins now.
    virtual void Wake() {}
};

class CIoScheduler {
public:
    CIoScheduler();
    ~CIoScheduler();
    CIoScheduler(const CIoScheduler&) = delete;
    CIoScheduler& operator=(const CIoScheduler&) = delete;

    void Enqueue(IIoRequest* request);
    // A queued request becomes the next one to start.
    void MoveToHead(IIoRequest* request);
    // Takes a queued request out; false when it was not queued.
    bool Withdraw(IIoRequest* request);
    // The active request is done; the next one starts.
    void Finish(IIoRequest* request);
    bool IsIdle() const { return !m_active && !m_queue.Head(); }

private:
    struct Node {
        TLink<Node> link;
        IIoRequest* request;
        uint64_t key;
    };
    void Pump();

    TList<Node> m_queue;
    SparePool m_nodes;
    CCritSect m_queueLock;
    IIoRequest* m_active = nullptr;
    volatile uint32_t m_busy = 0;
    CmpDict2State* m_decoder = nullptr;
    uint8_t* m_chunkBuffers[FILE_CHUNK_BUFFERS] = {};
};

//============================================================================
// File::CArchive
//============================================================================

class CStreamedFile;
class CArchiveFileRandomAccessOp;

class CArchive final : public IFileNotify, public IArchive {
public:
    CArchive(IFileAsync* file, uint32_t openFlags, const wchar* fullPath);
    ~CArchive() override;

    // IRefCount
    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override { return m_refCount.count; }

    // IArchive
    int SetAutoCommit(int on) override;
    void ListStreams(TFArray<ArchiveFileListRecord>* files) override;
    int AddAlias(FileId newFileId, FileId existingFileId) override;
    int DeleteFile(FileId fileId) override;
    int GetIdRange(FileId fileId, FileId* lowest, FileId* highest) override;
    int StreamExists(FileId fileId, uint32_t stream) override;
    int GetStreamSize(FileId fileId, uint32_t stream, uint32_t* size) override;
    int OpenCheck(FileId fileId, uint32_t stream, uint32_t openFlags, uint32_t* openState) override;
    void CloseStream(FileId fileId, uint32_t stream, uint32_t* openState) override;
    int IsReady(FileId fileId, uint32_t stream, int noWait, uint32_t* error) override;
    const void* ReadAll(FileId fileId, uint32_t stream, uint32_t* bytes) override;
    const void* GetData(FileId fileId, uint32_t stream, uint32_t* bytes, uint32_t* extraBytes) override;
    void ReleaseData(FileId fileId, uint32_t stream, const void* data) override;
    void Write(FileId fileId, uint32_t stream, uint32_t bytes, const void* data, uint32_t writeFlags,
               uint32_t* openState) override;
    void WriteCompressed(FileId fileId, uint32_t stream, uint32_t bytes, const void* data, uint32_t decompressedSize,
                         uint32_t writeFlags, uint32_t* openState) override;
    void WriteStored(FileId fileId, uint32_t stream, const void* data, uint32_t bytes, uint32_t extraBytes) override;
    int IsIdle() override;
    IFileRandomAccess* OpenRandomAccess(FileId fileId, uint32_t stream, uint32_t openFlags, uint32_t* fileSize,
                                        uint32_t* error) override;
    uint32_t GetFlags() override { return m_openFlags; }
    int OpenStream(FileId fileId, uint32_t stream, FileDataCallback dataCallback, FileReadyCallback readyCallback,
                   void* userValue, int storedForm, uint32_t* error) override;
    uint64_t GetFileSize() override;
    int CheckDependencies(const void* table, uint32_t bytes, uint32_t* result, int apply,
                          const wchar* programName) override;
    void EndDependencyCheck() override;
    void EndDependencyApply() override;
    void Unused26(uint32_t, const wchar*, void*) override {}
    void Unused29() override {}

    // IFileNotify: flush and barrier completions.
    void OnSetSize(IFileAsync* file, uint32_t ioId, uint32_t offsetLow, uint32_t offsetHigh) override;
    void OnFence(IFileAsync* file, uint32_t ioId) override;

    // Engine callbacks; host is the archive.
    static void EngineFlush(void* host);
    static void EngineReadAsync(void* host, void* buffer, uint64_t offset, uint32_t bytes);
    static uint32_t EngineReadSync(void* host, void* buffer, uint64_t offset, uint32_t bytes);
    static void EngineBarrier(void* host);
    static void EngineWrite(void* host, const void* data, uint64_t offset, uint32_t bytes);
    static void EngineCreateWrite(void* host, const void* data, uint64_t offset, uint32_t bytes);
    static int EngineSetAside(void* host);

    // Read now on the calling thread; the bytes read. The scattering read
    // needs m_fd.
    uint32_t ReadNow(uint64_t offset, uint32_t bytes, void* buffer);
    uint32_t ReadVectorNow(uint64_t offset, iovec* pieces, uint32_t count);
    CStreamedFile* FindOpen(uint32_t mftIndex);
    void MarkModified() { m_modified = 1; }
    void BeginIo();
    void EndIo();

    RefCount m_refCount;
    Archive3::archive* m_engine = nullptr;
    volatile uint32_t m_streamsOpen = 0;
    volatile uint32_t m_flushCycles = 0;
    // Writes of the engine's own data in flight.
    volatile uint32_t m_tempWrites = 0;
    IFileAsync* m_file;
    uint32_t m_modified = 0;
    uint32_t m_autoCommit = 1;  // as the engine starts
    uint32_t m_openFlags;
    uint32_t m_ioCount = 0;
    uint32_t m_archiveIndex = 0;
    CStreamedFile* m_activeFile = nullptr;
    CArchiveFileRandomAccessOp* m_activeRandomAccessReadOp = nullptr;
    TDictionary<uint32_t, CStreamedFile*> m_openStreams;
    CIoScheduler* m_scheduler;
    bool m_ownsScheduler = true;
    uint64_t m_fileSize = 0;
    // For durable flushes and for setting a damaged file aside.
    wchar m_path[260];
    // The disk file beside m_file: durable flushes, and the chunk reads of
    // streams, which the reading thread makes itself.
    int m_fd = -1;
};

// Returns once no write of the stream's entry is in flight; the disk may
// give a later read the bytes from before an earlier write.
void ArchiveWaitForWrite_CS(CArchive* archive, uint32_t mftIndex);

// The engine's read routed to the random-access operation that asked.
void ArchiveRandomAccessRead(CArchiveFileRandomAccessOp* op, void* buffer, uint64_t offset, uint32_t bytes);

// Called between the two steps that publish a random-access operation's
// completion (its flag and its signal), where a test widens the window.
using ArchiveRandomAccessHook = void (*)();
void ArchiveRandomAccessSetCompleteHookForTest(ArchiveRandomAccessHook hook);

}  // namespace File
