#pragma once
// File::CStreamedFile: one stream of one archive file while it is open, read
// or written. Reads run one stream at a time on the archive's scheduler: the
// reading thread (the Compute pool, or a reader that waits for the data)
// reads the chunks in order with the archive lock given up, checks each
// chunk's CRC and delivers it; uncompressed data is read straight into the
// whole-file buffer and compressed data decoded straight into it. Writes
// hand the stored form to the engine.

#include "Services/File3/ArchiveFileInternal.h"

namespace File {

enum EStreamOp : uint32_t {
    OP_PENDING = 0,  // queued in the scheduler
    OP_READY = 1,    // active; no read in flight
    OP_READING = 2,  // a chunk read is in flight
    OP_WRITING = 3,  // a write is in flight
    OP_DONE = 4,     // data complete (or failed), or write done
};

// State bits.
constexpr uint32_t STREAM_STATE_STOP = 1u << 0;
constexpr uint32_t STREAM_STATE_CORRUPT = 1u << 1;
constexpr uint32_t STREAM_STATE_CLOSE_CALL = 1u << 2;  // the data callback still expects its closing call
constexpr uint32_t STREAM_STATE_STALE = 1u << 3;       // written since the read: the data must be read again

// Stream errors.
constexpr uint32_t STREAM_ERROR_CORRUPT = 1;
constexpr uint32_t STREAM_ERROR_STOPPED = 2;   // the data callback answered 3
constexpr uint32_t STREAM_ERROR_STOPPED2 = 3;  // the data callback answered 2

// Event flags of the data callback.
constexpr uint32_t STREAM_EVENT_FIRST = 1;
constexpr uint32_t STREAM_EVENT_LAST = 2;
constexpr uint32_t STREAM_EVENT_CLOSE = 4;

// A reference-counted block of bytes: a read's data stays valid for every
// borrower until its last release, whatever replaces it in the stream.
struct SharedBuffer {
    volatile uint32_t refs;
    uint32_t bytes;
    uint64_t pad;
    uint8_t* Data() { return reinterpret_cast<uint8_t*>(this + 1); }
};
static_assert(sizeof(SharedBuffer) == 16, "SharedBuffer");

// Null when the memory cannot be had.
SharedBuffer* SharedBufferNew(uint32_t bytes);
void SharedBufferRelease(SharedBuffer* buffer);

class CStreamedFile final : public IFileNotify, public IIoRequest, public IRefCount {
public:
    CStreamedFile(CArchive* owner, FileId fileId, uint32_t stream, uint32_t mftIndex, uint32_t size,
                  uint32_t extraBytes, uint64_t offset, int raw);
    ~CStreamedFile() override;

    // Under the archive lock; the object starts with no reference.
    static CStreamedFile* New(CArchive* owner, FileId fileId, uint32_t stream, uint32_t mftIndex, uint32_t size,
                              uint32_t extraBytes, uint64_t offset, int raw);

    // IRefCount
    void Release() override;
    void AddRef() override { RefCountIncrement(&m_refCount); }
    uint32_t GetRefCount() const override { return m_refCount.count; }

    // IIoRequest
    void Start(CmpDict2State* decoder, uint8_t* const* chunkBuffers) override;
    void SetSchedulerEntry(void* entry) override { m_schedulerEntry = entry; }
    void* GetSchedulerEntry() override { return m_schedulerEntry; }
    uint64_t GetSortKey() override { return m_sortKey; }
    void Wake() override;

    // IFileNotify
    void OnWrite(IFileAsync* file, uint32_t ioId, uint32_t offsetLow, uint32_t offsetHigh, uint32_t bytes,
                 const void* buffer) override;

    void StateSet(uint32_t bits) { __atomic_fetch_or(&m_state, bits, __ATOMIC_ACQ_REL); }
    void StateClear(uint32_t bits) { __atomic_fetch_and(&m_state, ~bits, __ATOMIC_ACQ_REL); }
    uint32_t State() const { return __atomic_load_n(&m_state, __ATOMIC_ACQUIRE); }

    // Under the archive lock.
    bool IsWriting_CS() const { return m_writesInFlight != 0; }
    bool IsReading_CS() const { return m_schedulerEntry || m_active; }
    void Wait_CS();
    // Queues the read again after a write replaced the data.
    void Reread_CS();
    // A reader that waits for the data of the active read runs it itself
    // unless the Compute pool has begun it.
    void ReadHere_CS();
    // The engine's routed read and write of this stream.
    void AsyncRead(void* buffer, uint64_t offset, uint32_t bytes);
    void AsyncWrite(const void* data, uint64_t offset, uint32_t bytes);
    // Hands the stored bytes (owned by the object from then on) to the
    // engine.
    void WriteStoredForm(uint8_t* stored, uint32_t storedBytes, uint32_t extraBytes);

    RefCount m_refCount;
    CArchive* m_owner;
    FileId m_fileId;
    uint32_t m_stream;
    uint32_t m_mftIndex;
    uint32_t m_size;  // stored size; the logical size once a read has finished
    uint32_t m_extraBytes;
    FileDataCallback m_dataCallback = nullptr;
    FileReadyCallback m_readyCallback = nullptr;
    void* m_userValue = nullptr;
    int m_raw;
    uint32_t m_op = OP_PENDING;
    uint32_t m_ioId = 0;
    uint32_t m_decompressedSize = 0;
    uint32_t m_bytesRead = 0;  // stored bytes asked for so far
    uint32_t m_chunksDone = 0;
    uint32_t m_state = 0;  // changed atomically: the worker sets bits without the lock
    uint32_t m_error = 0;
    uint32_t m_activeReadCount = 0;
    uint32_t m_writesInFlight = 0;
    uint32_t m_openCount = 0;
    uint32_t m_lentBuffers = 0;
    Signal m_doneSignal;
    CmpDict2State* m_decoder = nullptr;
    uint8_t* m_chunkBuffers[FILE_CHUNK_BUFFERS] = {};
    uint64_t m_sortKey;
    void* m_schedulerEntry = nullptr;
    bool m_active = false;
    // The data after a read.
    SharedBuffer* m_entireFileBuffer = nullptr;
    // The stored form while it is being written.
    uint8_t* m_writeBuffer = nullptr;
    uint32_t m_writeBytes = 0;

    // Buffers lent by ReadAll and GetData.
    struct Lent {
        const void* data;
        SharedBuffer* buffer;
    };
    TFArray<Lent> m_lent;

private:
    static void ReadWorker(void* data);
    void QueueRead_CS();
    // Whether this thread is the one to run the active read.
    bool Claim();
    // Reads the chunks in order: each is read and checked with the lock
    // given up, and delivered.
    void ReadChunks_CS();
    // Reads chunks of uncompressed data straight into their places and
    // checks them; the bytes read.
    uint32_t ReadInPlace(uint64_t offset, uint32_t bytes, uint8_t* destination);
    void ProcessChunk(uint8_t* chunk, uint32_t bytes, bool first, bool last);
    bool Deliver(const uint8_t* data, uint32_t bytes, bool last);
    bool Decode(uint8_t* payload, uint32_t bytes, bool last);
    void SetCorrupt();
    void AfterChunk_CS(bool last);
    void Done_CS();
    void GiveBack_CS();

    // Of the active read.
    volatile uint32_t m_claimed = 0;
    bool m_held = false;  // started, and waiting to be asked for
    uint32_t m_waiters = 0;  // readers in Wait_CS
    uint64_t m_readOffset = 0;  // of the chunk being read, in the disk file
    // Of the delivery.
    uint32_t m_total = 0;
    uint32_t m_delivered = 0;
    uint8_t m_carry[4] = {};
    uint32_t m_carryBytes = 0;
    uint8_t* m_output = nullptr;  // decoder output, Archive3::CHUNK_SIZE bytes
    uint32_t m_outputFill = 0;
};

}  // namespace File
