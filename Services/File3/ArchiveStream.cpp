/*
 * Carries one stream of an archive through reading and writing, with its buffers and reference
 * counts. The scheduler calls Start, which queues a work item or holds the read back; whichever
 * thread wins Claim runs ReadChunks_CS, and Done_CS hands the turn to the next request. Data
 * reaches the whole-file buffer directly through ReadInPlace, or passes ProcessChunk, Decode and
 * Deliver. Writes go through WriteStoredForm and AsyncWrite and end in OnWrite. Methods ending in
 * _CS expect the archive lock to be held; chunk reading, checking and decoding run with it given
 * up, so stop bits are set atomically.
 */
#include "Services/File3/ArchiveStream.h"

#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/ThreadPool.h"
#include "Services/Crc/Crc.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace File {

using namespace Archive3;

namespace {

// Shared by every CStreamedFile. New and Release both touch it under the archive lock, which also
// covers its set-up on first use.
SparePool s_streamPool;
bool s_streamPoolReady = false;

// Copies the bytes because a CRC at the end of a partial chunk may lie at any alignment. The value
// is taken in the machine's byte order.
inline uint32_t LoadU32(const uint8_t* p) {
    uint32_t value;
    memcpy(&value, p, 4);
    return value;
}

}  // namespace

uint8_t* SchedulerDecoderOutput(CmpDict2State* decoder);

//============================================================================
// Shared buffers
//============================================================================

SharedBuffer* SharedBufferNew(uint32_t bytes) {
    // Tested by subtraction, since header plus bytes could wrap in 32 bits and yield a block far
    // too small.
    if (bytes > MAX_ALLOC - sizeof(SharedBuffer))
        return nullptr;
    void* block = MemAlloc(MEM_ARENA_DEFAULT, static_cast<uint32_t>(sizeof(SharedBuffer)) + bytes, 0, 0, __FILE__,
                           __LINE__, FILE_ARCHIVE_MEM_CATEGORY, MEM_FLAG_MAY_FAIL);
    if (!block)
        return nullptr;
    auto* buffer = static_cast<SharedBuffer*>(block);
    // The caller owns this first reference and gives it back with SharedBufferRelease.
    buffer->refs = 1;
    buffer->bytes = bytes;
    buffer->pad = 0;
    return buffer;
}

// Null is accepted, so callers can release a field that was never filled. The block is freed by
// whoever drops the last reference.
void SharedBufferRelease(SharedBuffer* buffer) {
    if (buffer && !AtomicDecrement(&buffer->refs))
        MemFree(buffer);
}

//============================================================================
// Life
//============================================================================

CStreamedFile::CStreamedFile(CArchive* owner, FileId fileId, uint32_t stream, uint32_t mftIndex, uint32_t size,
                             uint32_t extraBytes, uint64_t offset, int raw)
    : m_owner(owner), m_fileId(fileId), m_stream(stream), m_mftIndex(mftIndex), m_size(size),
      m_extraBytes(extraBytes), m_raw(raw) {
    ASSERTMSG(owner->m_archiveIndex <= FILE_ARCHIVE_INDEX_MAX, "m_archiveIndex <= 255");
    // The archive index sits above the offset bits, so requests sort by archive first and by disk
    // offset within it. Offset bits that would reach into the index are masked off.
    m_sortKey = (offset & ((uint64_t(1) << FILE_ARCHIVE_INDEX_SHIFT) - 1)) |
                (uint64_t(owner->m_archiveIndex) << FILE_ARCHIVE_INDEX_SHIFT);
    SignalCreate(&m_doneSignal, 0, 1, nullptr);
}

CStreamedFile::~CStreamedFile() {
    ASSERTMSG(m_openCount == 0, "m_openCount == 0");
    ASSERTMSG(m_schedulerEntry == nullptr, "m_schedulerEntry == NULL");
    // Buffers still lent at this point lose the stream's reference here.
    for (const Lent& lent : m_lent)
        SharedBufferRelease(lent.buffer);
    SharedBufferRelease(m_entireFileBuffer);
    MemFree(m_writeBuffer);
    SignalDestroy(&m_doneSignal);
}

CStreamedFile* CStreamedFile::New(CArchive* owner, FileId fileId, uint32_t stream, uint32_t mftIndex, uint32_t size,
                                  uint32_t extraBytes, uint64_t offset, int raw) {
    if (!s_streamPoolReady) {
        SparePoolInit(&s_streamPool, sizeof(CStreamedFile), FILE_STREAM_POOL_OBJECTS, __FILE__, MEM_ARENA_DEFAULT,
                      FILE_ARCHIVE_MEM_CATEGORY);
        s_streamPoolReady = true;
    }
    void* memory = SparePoolAlloc(&s_streamPool, sizeof(CStreamedFile));
    return ::new (memory) CStreamedFile(owner, fileId, stream, mftIndex, size, extraBytes, offset, raw);
}

// The last release destroys the object and returns its memory to the pool under one hold of the
// archive lock. The destructor is called by hand because the memory came from the pool through
// placement new.
void CStreamedFile::Release() {
    if (RefCountDecrement(&m_refCount))
        return;
    CArchiveLockScope lock;
    this->~CStreamedFile();
    SparePoolFree(&s_streamPool, this);
}

// Blocks until the current operation reaches OP_DONE. The count goes up before Wake, so a read
// that is already held gets queued now, and one that starts later sees m_waiters and is not held
// at all.
void CStreamedFile::Wait_CS() {
    // A read that starts while someone waits for it is not held back.
    ++m_waiters;
    Wake();
    uint32_t timeouts = 0;
    // The condition is m_op, not the signal: a wake-up or a timeout only leads to another look.
    // Timeouts are counted just for the log line.
    while (m_op != OP_DONE) {
        if (!ArchiveLockedWait(&m_doneSignal, FILE_WAIT_STEP_MS))
            ++timeouts;
    }
    --m_waiters;
    if (timeouts)
        LogPrintf(LOG_DEBUG, "%s timeout count %u @ %ums fileId %u", "File::CStreamedFile::Wait_CS", timeouts,
                  FILE_WAIT_STEP_MS, m_fileId);
}

// Takes place, size and offset afresh from the engine, because a write may have moved the stream,
// and a finished read has replaced m_size with the logical size.
void CStreamedFile::Reread_CS() {
    ASSERTMSG(m_op == OP_DONE && !m_writesInFlight && !IsReading_CS(), "m_op == OP_DONE");
    SharedBufferRelease(m_entireFileBuffer);
    m_entireFileBuffer = nullptr;
    // Clears all bits at once, including STREAM_STATE_STALE and the stop bits of an earlier
    // failure, which would otherwise end the new read before its first chunk.
    __atomic_store_n(&m_state, 0u, __ATOMIC_RELEASE);
    m_error = 0;
    uint32_t mftIndex = 0;
    uint32_t size = 0;
    uint32_t extraBytes = 0;
    uint64_t offset = 0;
    if (!ArchiveGetStreamInfo(m_owner->m_engine, m_fileId, m_stream, &mftIndex, &size, &extraBytes, &offset)) {
        // Deleted meanwhile: there is nothing to read.
        m_size = 0;
        // m_op is still OP_DONE, so a later Wait_CS returns at once.
        return;
    }
    m_mftIndex = mftIndex;
    m_size = size;
    m_extraBytes = extraBytes;
    m_sortKey = (offset & ((uint64_t(1) << FILE_ARCHIVE_INDEX_SHIFT) - 1)) |
                (uint64_t(m_owner->m_archiveIndex) << FILE_ARCHIVE_INDEX_SHIFT);
    if (m_dataCallback)
        StateSet(STREAM_STATE_CLOSE_CALL);
    m_op = OP_PENDING;
    // Must precede Enqueue: an idle scheduler calls Start right away, and an empty stream then
    // runs through Done_CS, which drops this reference, before Enqueue returns.
    AddRef();  // the queue's
    m_owner->m_scheduler->Enqueue(this);
}

//============================================================================
// Reading
//============================================================================

void CStreamedFile::Start(CmpDict2State* decoder, uint8_t* const* chunkBuffers) {
    // Called by the scheduler when this request's turn comes. The decoder and chunk buffers are on
    // loan until GiveBack_CS, and all progress counters start from zero because the object may
    // have been read before.
    ASSERTMSG(m_op == OP_PENDING, "m_op == OP_PENDING");
    m_op = OP_READY;
    m_active = true;
    m_error = 0;
    m_decoder = decoder;
    m_output = SchedulerDecoderOutput(decoder);
    m_chunkBuffers[0] = chunkBuffers[0];
    m_chunkBuffers[1] = chunkBuffers[1];
    m_bytesRead = 0;
    m_chunksDone = 0;
    m_decompressedSize = 0;
    m_total = 0;
    m_delivered = 0;
    m_carryBytes = 0;
    m_outputFill = 0;
    // An empty stream finishes inside Start, with no work item and no chunk read.
    if (!m_size) {
        if (!m_dataCallback && !m_entireFileBuffer)
            m_entireFileBuffer = SharedBufferNew(0);
        StateClear(STREAM_STATE_CLOSE_CALL);
        GiveBack_CS();
        Done_CS();
        return;
    }
    // The Compute pool reads the stream, unless a reader that waits for the
    // data takes the work over first. Without callbacks the read waits to be
    // asked for (ReadAll, IsReady, a wait, or a request queued behind), so
    // that a reader at hand reads it itself.
    __atomic_store_n(&m_claimed, 0u, __ATOMIC_RELEASE);
    // The claim flag has to be cleared before a work item can exist, as ReadWorker claims without
    // taking the lock first.
    m_held = !m_dataCallback && !m_readyCallback && !m_waiters;
    if (!m_held)
        QueueRead_CS();
}

// Clearing m_held first keeps a second Wake from queueing another work item for the same read.
void CStreamedFile::QueueRead_CS() {
    m_held = false;
    // The item may run long after a waiting reader has done the work and the queue's reference is
    // gone, so it keeps the object alive by itself.
    AddRef();  // the work item's
    ThreadPoolQueueCompute(ReadWorker, this);
}

void CStreamedFile::Wake() {
    if (m_held)
        QueueRead_CS();
}

// The exchange returns the old value: the first caller gets 0 and wins, a later one gets 1 and
// leaves the read alone. That decides between the pool and a waiting reader without a lock.
bool CStreamedFile::Claim() {
    return !__atomic_exchange_n(&m_claimed, 1u, __ATOMIC_ACQ_REL);
}

void CStreamedFile::ReadWorker(void* data) {
    auto* self = static_cast<CStreamedFile*>(data);
    if (self->Claim()) {
        CArchiveLockScope lock;
        self->ReadChunks_CS();
    }
    // Drops the work item's reference, whether or not this thread did the reading.
    self->Release();
}

void CStreamedFile::ReadHere_CS() {
    // Callbacks run on the Compute pool, as they always do.
    if (m_active && !m_dataCallback && !m_readyCallback && Claim()) {
        // The lock is given up during the chunks, so a Wake may arrive meanwhile; with m_held
        // cleared it does not queue a read that is already running.
        m_held = false;
        ReadChunks_CS();
    }
}

// Runs the whole active read on the calling thread, which must have won Claim. The loop ends at
// the last chunk or at a stop bit, and AfterChunk_CS closes the read in either case.
void CStreamedFile::ReadChunks_CS() {
    CArchiveLock& lock = ArchiveLock();
    CArchive* owner = m_owner;
    // Without a data callback, uncompressed data is read straight into the
    // whole-file buffer, several chunks at a time, each chunk's CRC beside.
    const bool inPlace = !m_dataCallback && (m_raw || !m_extraBytes) && owner->m_fd >= 0;
    if (inPlace && !(State() & STREAM_STATE_STOP)) {
        // A raw read keeps the CRCs in its result and so needs the full stored size; otherwise
        // only the payload counts.
        m_total = m_raw ? m_size : ArchiveLogicalSize(m_size);
        // Every level of the lock is given up for the allocation, and the same depth is restored
        // afterwards.
        const uint32_t depth = lock.LeaveAll();
        SharedBuffer* buffer = SharedBufferNew(m_total);
        lock.Restore(depth);
        if (buffer) {
            SharedBufferRelease(m_entireFileBuffer);
            m_entireFileBuffer = buffer;
        } else {
            LogPrintf(LOG_ERROR, "File 0x%x stream 0x%x: no memory for %u bytes", m_fileId, m_stream, m_total);
            // The stop bit makes the loop below run zero times, so the failure reaches
            // AfterChunk_CS like any other.
            SetCorrupt();
        }
    }
    const uint32_t most = inPlace ? FILE_READ_BATCH_CHUNKS * CHUNK_SIZE : CHUNK_SIZE;
    bool last = false;
    while (!last && !(State() & STREAM_STATE_STOP)) {
        uint8_t* target = m_chunkBuffers[0];
        ++m_activeReadCount;
        ASSERTMSG(!(owner->m_activeFile || owner->m_activeRandomAccessReadOp),
                  "!(m_activeFile || m_activeRandomAccessReadOp)");
        // Marks this stream as the target while the engine routes its read to AsyncRead, which
        // notes the disk offset in m_readOffset. It is reset right after the call, as the next
        // user asserts that it is empty.
        owner->m_activeFile = this;
        uint32_t crc = 0;
        uint32_t bytes = 0;
        ArchiveReadAsync(owner->m_engine, m_mftIndex, m_bytesRead, most, target, &crc, &bytes);
        owner->m_activeFile = nullptr;
        // Where the batch lands in the whole-file buffer. Raw data follows the stored position,
        // and other data follows the payload delivered so far, which lacks the CRCs.
        const uint32_t place = m_raw ? m_bytesRead : m_delivered;
        // Each chunk, even a partial one, carries one CRC, so the division rounds up: two full
        // chunks and a part of a third give three CRCs.
        const uint32_t crcBytes = m_raw ? 0 : CHUNK_CRC_SIZE * ((bytes + CHUNK_SIZE - 1) / CHUNK_SIZE);
        // Checked before the disk is read, because an in-place batch that is too long would be
        // written past the end of the buffer. The sum is made in 64 bits so that it cannot wrap.
        if (!bytes || (inPlace && (bytes < crcBytes || uint64_t(place) + bytes - crcBytes > m_total))) {
            // The entry no longer holds what the read expects.
            LogPrintf(LOG_ERROR, "File 0x%x stream 0x%x: stored data ends at %u of %u bytes", m_fileId, m_stream,
                      m_bytesRead, m_size);
            // The batch is given up before reading; the count must return to zero or AfterChunk_CS
            // would take it for a read in flight and never finish.
            m_op = OP_READY;
            --m_activeReadCount;
            SetCorrupt();
            break;
        }
        const bool first = m_bytesRead == 0;
        // Copied, with the progress counters advanced, while the lock is still held.
        const uint64_t offset = m_readOffset;
        m_bytesRead += bytes;
        last = m_bytesRead >= m_size;
        const uint32_t depth = lock.LeaveAll();
        uint32_t got;
        if (inPlace) {
            got = ReadInPlace(offset, bytes, m_entireFileBuffer->Data() + place);
        } else {
            got = owner->ReadNow(offset, bytes, target);
            // A short read skips processing, since the rest of the buffer would hold old bytes; it
            // is reported below, once the lock is back.
            if (got == bytes)
                ProcessChunk(target, bytes, first, last);
        }
        lock.Restore(depth);
        m_op = OP_READY;
        --m_activeReadCount;
        m_chunksDone += (bytes + CHUNK_SIZE - 1) / CHUNK_SIZE;
        if (got != bytes) {
            if (!(State() & STREAM_STATE_STOP))
                LogPrintf(LOG_ERROR, "File 0x%x stream 0x%x: read %u of %u bytes at %u", m_fileId, m_stream, got,
                          bytes, m_bytesRead - bytes);
            SetCorrupt();
        }
    }
    AfterChunk_CS(last);
}

// Reads up to FILE_READ_BATCH_CHUNKS chunks with one call and then checks every CRC. A corrupt
// chunk sets the stop bits but still returns the byte count, so the caller does not mistake it for
// a short read.
uint32_t CStreamedFile::ReadInPlace(uint64_t offset, uint32_t bytes, uint8_t* destination) {
    const uint32_t chunks = (bytes + CHUNK_SIZE - 1) / CHUNK_SIZE;
    uint32_t crcs[FILE_READ_BATCH_CHUNKS];
    uint32_t got;
    if (m_raw) {
        got = m_owner->ReadNow(offset, bytes, destination);
    } else {
        // Each chunk's payload at its place, its CRC beside.
        iovec pieces[2 * FILE_READ_BATCH_CHUNKS];
        uint32_t count = 0;
        // Three chunks make six pieces: payload, CRC, payload, CRC, payload, CRC. The payloads
        // land CHUNK_PAYLOAD apart in the destination while the CRCs go to the local array, so
        // nothing needs moving afterwards.
        for (uint32_t k = 0, left = bytes; k < chunks; ++k) {
            const uint32_t stored = std::min(left, CHUNK_SIZE);
            // A tail too short for its CRC would make the piece length wrap. Returning 0 counts as
            // a failed read.
            if (stored < CHUNK_CRC_SIZE)
                return 0;
            pieces[count++] = {destination + size_t(k) * CHUNK_PAYLOAD, stored - CHUNK_CRC_SIZE};
            pieces[count++] = {&crcs[k], CHUNK_CRC_SIZE};
            left -= stored;
        }
        got = m_owner->ReadVectorNow(offset, pieces, count);
    }
    // Without all the bytes some CRCs were never filled in, so nothing is checked.
    if (got != bytes)
        return got;
    for (uint32_t k = 0, left = bytes; k < chunks; ++k) {
        const uint32_t stored = std::min(left, CHUNK_SIZE);
        if (m_raw) {
            const uint8_t* chunk = destination + size_t(k) * CHUNK_SIZE;
            if (stored < CHUNK_CRC_SIZE ||
                Crc32cCompute(0, chunk, stored - CHUNK_CRC_SIZE) != LoadU32(chunk + stored - CHUNK_CRC_SIZE)) {
                SetCorrupt();
                return got;
            }
            // Raw data counts with its CRC, other data without, matching how the caller computes
            // the next place.
            m_delivered += stored;
        } else {
            if (Crc32cCompute(0, destination + size_t(k) * CHUNK_PAYLOAD, stored - CHUNK_CRC_SIZE) != crcs[k]) {
                SetCorrupt();
                return got;
            }
            m_delivered += stored - CHUNK_CRC_SIZE;
        }
        left -= stored;
    }
    return got;
}

// Only notes the offset; the buffer and length the engine passes are not used, as ReadChunks_CS
// already has both.
void CStreamedFile::AsyncRead(void*, uint64_t offset, uint32_t) {
    ASSERTMSG(m_op == OP_READY, "m_op == OP_READY");
    // Read by the reading thread once the lock is given up.
    m_op = OP_READING;
    m_readOffset = offset;
}

// May be called without the lock, hence the atomic bits. STREAM_STATE_STOP goes along so that the
// chunk loop ends.
void CStreamedFile::SetCorrupt() {
    StateSet(STREAM_STATE_STOP | STREAM_STATE_CORRUPT);
    m_error = STREAM_ERROR_CORRUPT;
}

// Checks one chunk and passes its payload on, with the archive lock given up. The first chunk also
// settles m_total and, without a data callback, allocates the buffer.
void CStreamedFile::ProcessChunk(uint8_t* chunk, uint32_t bytes, bool first, bool last) {
    // The length test comes first because the subtraction after it would wrap for fewer bytes than
    // a CRC.
    if (bytes < CHUNK_CRC_SIZE ||
        Crc32cCompute(0, chunk, bytes - CHUNK_CRC_SIZE) != LoadU32(chunk + bytes - CHUNK_CRC_SIZE)) {
        SetCorrupt();
        return;
    }
    uint8_t* payload = chunk;
    uint32_t payloadBytes = m_raw ? bytes : bytes - CHUNK_CRC_SIZE;
    if (first) {
        if (m_raw) {
            m_total = m_size;
        } else {
            uint32_t decompressedSize = 0;
            if (m_extraBytes) {
                if (m_extraBytes > payloadBytes ||
                    !ArchiveParseExtraBytes(payload, m_extraBytes, &decompressedSize, nullptr)) {
                    SetCorrupt();
                    return;
                }
                payload += m_extraBytes;
                payloadBytes -= m_extraBytes;
            }
            const uint32_t logical = ArchiveLogicalSize(m_size);
            // Guards the subtraction below against wrapping.
            if (logical < m_extraBytes) {
                SetCorrupt();
                return;
            }
            m_decompressedSize = decompressedSize;
            // With a logical size of 1000 and 8 extra bytes, plain data totals 992; if the extra
            // bytes give a decompressed size of 5000, the total is 5000.
            m_total = decompressedSize ? decompressedSize : logical - m_extraBytes;
            if (decompressedSize) {
                // The decoder is lent to one request after another, so state from an earlier
                // stream must go before the first payload.
                CmpDict2Reset(m_decoder);
                m_decoder->totalUncompressedSize = decompressedSize;
            }
        }
        if (!m_dataCallback) {
            SharedBufferRelease(m_entireFileBuffer);
            m_entireFileBuffer = SharedBufferNew(m_total);
            if (!m_entireFileBuffer) {
                LogPrintf(LOG_ERROR, "File 0x%x stream 0x%x: no memory for %u bytes", m_fileId, m_stream, m_total);
                SetCorrupt();
                return;
            }
        }
    }
    if (m_decompressedSize) {
        if (!Decode(payload, payloadBytes, last))
            return;
        // All stored bytes are used up but the decoder expects more, so the stream is cut short.
        if (last && !CmpDict2IsDone(m_decoder) && !(State() & STREAM_STATE_STOP))
            SetCorrupt();
        return;
    }
    Deliver(payload, payloadBytes, last);
}

// Feeds the payload to the decoder; every full or final window goes to the
// sink. False when the read stopped.
bool CStreamedFile::Decode(uint8_t* payload, uint32_t bytes, bool last) {
    // The chunk buffers have room in front for the bytes of a word that the
    // previous chunk left over.
    uint8_t* input = payload - m_carryBytes;
    // If 3 bytes were left over, the input begins 3 bytes before the payload and the decoder sees
    // one unbroken run.
    memcpy(input, m_carry, m_carryBytes);
    uint32_t inputBytes = bytes + m_carryBytes;
    m_carryBytes = 0;
    CmpDict2State* state = m_decoder;
    // Without a data callback the decoder writes into the whole-file buffer
    // itself; else into its window, whose pieces go to the callback.
    const bool direct = !m_dataCallback;
    for (;;) {
        if (CmpDict2IsDone(state))
            return true;  // anything after the end is not data
        state->input = input;
        state->inputBytes = inputBytes;
        if (direct) {
            state->output = m_entireFileBuffer->Data() + m_delivered;
            // The remaining total is the limit, so the decoder has no room to write beyond the
            // whole-file buffer.
            state->outputBytes = m_total - m_delivered;
        } else {
            state->output = m_output + m_outputFill;
            state->outputBytes = CHUNK_SIZE - m_outputFill;
        }
        const uint32_t space = state->outputBytes;
        const int ok = CmpDict2Decode(state, last ? 1 : 0);
        // The decoder counts both fields down: 100 bytes of space with 40 left means 60 were
        // produced.
        const uint32_t produced = space - state->outputBytes;
        const uint32_t consumed = inputBytes - state->inputBytes;
        input = const_cast<uint8_t*>(state->input);
        inputBytes = state->inputBytes;
        if (direct)
            m_delivered += produced;
        else
            m_outputFill += produced;
        if (!ok) {
            SetCorrupt();
            return false;
        }
        const bool done = CmpDict2IsDone(state);
        if (!direct && (m_outputFill == CHUNK_SIZE || (done && m_outputFill))) {
            const uint32_t fill = m_outputFill;
            // Reset before delivery, so the next round fills the window from its start again.
            m_outputFill = 0;
            if (!Deliver(m_output, fill, done))
                return false;
        }
        if (done)
            return true;
        // No progress either way means the decoder needs the next chunk; if there is none, the
        // data is incomplete.
        if (!produced && !consumed) {
            if (last) {
                SetCorrupt();
                return false;
            }
            break;
        }
    }
    // At most 3 bytes fit the rule of a partial word; more left over without progress is treated
    // as corrupt.
    if (inputBytes >= sizeof(m_carry)) {
        SetCorrupt();
        return false;
    }
    memcpy(m_carry, input, inputBytes);
    m_carryBytes = inputBytes;
    return true;
}

// The sink: the whole-file buffer or the data callback. False when the read
// stopped.
bool CStreamedFile::Deliver(const uint8_t* data, uint32_t bytes, bool last) {
    const uint32_t offset = m_delivered;
    // Keeps the copy below inside the buffer of m_total bytes, and the offsets given to the
    // callback within the announced total.
    if (static_cast<uint64_t>(offset) + bytes > m_total) {
        SetCorrupt();
        return false;
    }
    if (!m_dataCallback) {
        if (bytes)
            memcpy(m_entireFileBuffer->Data() + offset, data, bytes);
        m_delivered += bytes;
        return true;
    }
    uint32_t flags = 0;
    if (offset == 0)
        flags |= STREAM_EVENT_FIRST;
    if (last) {
        flags |= STREAM_EVENT_LAST;
        // The call with STREAM_EVENT_LAST also serves as the closing one, so no separate
        // STREAM_EVENT_CLOSE follows.
        StateClear(STREAM_STATE_CLOSE_CALL);
    }
    // Runs without the archive lock. Answers 1, 2 and 3 end the read, each with its own error; 0
    // and other values let it go on.
    const int result = m_dataCallback(data, bytes, offset, m_total, flags, m_userValue);
    m_delivered += bytes;
    switch (result) {
        case 0:
            return true;
        case 1:
            SetCorrupt();
            return false;
        case 2:
            StateSet(STREAM_STATE_STOP);
            m_error = STREAM_ERROR_STOPPED2;
            return false;
        case 3:
            StateSet(STREAM_STATE_STOP);
            m_error = STREAM_ERROR_STOPPED;
            return false;
        default:
            return true;
    }
}

void CStreamedFile::AfterChunk_CS(bool last) {
    if (State() & STREAM_STATE_STOP) {
        if (m_activeReadCount)
            return;  // the chunk read still in flight ends it
        if (State() & STREAM_STATE_CLOSE_CALL) {
            StateClear(STREAM_STATE_CLOSE_CALL);
            // A read that stopped early still owes the callback its closing call; the bit is
            // cleared first so that it comes once.
            m_dataCallback(nullptr, 0, 0, 0, STREAM_EVENT_CLOSE, m_userValue);
        }
        GiveBack_CS();
        Done_CS();
        return;
    }
    if (!last)
        return;
    ASSERTMSG(0 == m_activeReadCount, "0 == m_activeReadCount");
    // From here m_size is the logical size; a raw read leaves it at the stored size.
    if (!m_raw)
        m_size = m_delivered;
    GiveBack_CS();
    Done_CS();
}

// Must come before Done_CS, because Finish may start the next request on the same decoder and
// buffers.
void CStreamedFile::GiveBack_CS() {
    m_decoder = nullptr;
    m_output = nullptr;
    m_chunkBuffers[0] = m_chunkBuffers[1] = nullptr;
}

// m_op changes before the signal, so a woken waiter sees the end. The release stands last, since
// it may destroy the object.
void CStreamedFile::Done_CS() {
    m_op = OP_DONE;
    m_active = false;
    SignalSet(&m_doneSignal);
    m_owner->m_scheduler->Finish(this);
    if (m_readyCallback)
        m_readyCallback(m_userValue);
    Release();  // the queue's
}

//============================================================================
// Writing
//============================================================================

void CStreamedFile::WriteStoredForm(uint8_t* stored, uint32_t storedBytes, uint32_t extraBytes) {
    CArchive* owner = m_owner;
    // Raised before the engine is called; OnWrite lowers it, or the end of this method does if no
    // write was started.
    ++m_writesInFlight;
    MemFree(m_writeBuffer);
    m_writeBuffer = stored;
    m_writeBytes = storedBytes;
    ASSERTMSG(!owner->m_activeFile, "!m_activeFile");
    owner->m_activeFile = this;
    uint32_t mftIndex = 0;
    ArchiveWriteStream(owner->m_engine, m_fileId, m_stream, &mftIndex, stored, storedBytes, extraBytes);
    owner->m_activeFile = nullptr;
    // The object is known by its entry from now on.
    if (CStreamedFile** existing = owner->m_openStreams.Find(mftIndex)) {
        ASSERTMSG(*existing == this, "existingFile == file");
    } else {
        // The old key is removed only while it still leads to this object; another stream may have
        // taken that entry.
        if (m_mftIndex != mftIndex && owner->m_openStreams.Find(m_mftIndex) &&
            *owner->m_openStreams.Find(m_mftIndex) == this)
            owner->m_openStreams.Remove(m_mftIndex);
        owner->m_openStreams.Set(mftIndex, this);
    }
    m_mftIndex = mftIndex;
    m_size = storedBytes;
    m_extraBytes = extraBytes;
    // The data that was read is not the stream's any more; borrowers keep
    // their copies.
    SharedBufferRelease(m_entireFileBuffer);
    m_entireFileBuffer = nullptr;
    // Replaces all bits, so stop and corrupt marks of an earlier read disappear along with its
    // data.
    __atomic_store_n(&m_state, STREAM_STATE_STALE, __ATOMIC_RELEASE);
    m_error = 0;
    // Only AsyncWrite, called from within the engine, sets OP_WRITING. Otherwise no OnWrite will
    // come, and the buffer, count and signal are settled here.
    if (m_op != OP_WRITING) {
        // Nothing went to the disk.
        --m_writesInFlight;
        MemFree(m_writeBuffer);
        m_writeBuffer = nullptr;
        m_op = OP_DONE;
        SignalSet(&m_doneSignal);
    }
}

void CStreamedFile::AsyncWrite(const void* data, uint64_t offset, uint32_t bytes) {
    ASSERTMSG(m_op == OP_PENDING || m_op == OP_READY || m_op == OP_DONE,
              "m_op == OP_PENDING || m_op == OP_READY || m_op == OP_DONE");
    m_op = OP_WRITING;
    // These two references keep the stream and its archive alive until OnWrite, which drops both.
    AddRef();
    m_owner->AddRef();
    m_owner->m_file->WriteAsync(offset, bytes, data, this, &m_ioId);
}

void CStreamedFile::OnWrite(IFileAsync*, uint32_t ioId, uint32_t, uint32_t, uint32_t, const void*) {
    CArchive* owner = m_owner;
    {
        CArchiveLockScope lock;
        ASSERTMSG(m_ioId == ioId, "m_ioId == ioId");
        ASSERTMSG(m_op == OP_WRITING, "m_op == OP_WRITING");
        --m_writesInFlight;
        m_op = OP_DONE;
        if (!m_writesInFlight) {
            MemFree(m_writeBuffer);
            m_writeBuffer = nullptr;
            // Nobody has the stream open and no write is left, so it leaves the table; the pointer
            // check spares an entry that belongs to another object.
            if (!m_openCount) {
                CStreamedFile** entry = owner->m_openStreams.Find(m_mftIndex);
                if (entry && *entry == this)
                    owner->m_openStreams.Remove(m_mftIndex);
            }
        }
        if (m_readyCallback)
            m_readyCallback(m_userValue);
        SignalSet(&m_doneSignal);
    }
    // Both releases come after the lock scope has ended, and the stream's own is last because it
    // may destroy this object.
    owner->Release();
    Release();
}

}  // namespace File
