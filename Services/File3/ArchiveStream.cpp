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

SparePool s_streamPool;
bool s_streamPoolReady = false;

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
    if (bytes > MAX_ALLOC - sizeof(SharedBuffer))
        return nullptr;
    void* block = MemAlloc(MEM_ARENA_DEFAULT, static_cast<uint32_t>(sizeof(SharedBuffer)) + bytes, 0, 0, __FILE__,
                           __LINE__, FILE_ARCHIVE_MEM_CATEGORY, MEM_FLAG_MAY_FAIL);
    if (!block)
        return nullptr;
    auto* buffer = static_cast<SharedBuffer*>(block);
    buffer->refs = 1;
    buffer->bytes = bytes;
    buffer->pad = 0;
    return buffer;
}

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
    m_sortKey = (offset & ((uint64_t(1) << FILE_ARCHIVE_INDEX_SHIFT) - 1)) |
                (uint64_t(owner->m_archiveIndex) << FILE_ARCHIVE_INDEX_SHIFT);
    SignalCreate(&m_doneSignal, 0, 1, nullptr);
    SignalCreate(&m_bufferFreeSignal, 1, 0, nullptr);
}

CStreamedFile::~CStreamedFile() {
    ASSERTMSG(m_openCount == 0, "m_openCount == 0");
    ASSERTMSG(m_schedulerEntry == nullptr, "m_schedulerEntry == NULL");
    for (const Lent& lent : m_lent)
        SharedBufferRelease(lent.buffer);
    SharedBufferRelease(m_entireFileBuffer);
    MemFree(m_writeBuffer);
    SignalDestroy(&m_doneSignal);
    SignalDestroy(&m_bufferFreeSignal);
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

void CStreamedFile::Release() {
    if (RefCountDecrement(&m_refCount))
        return;
    CArchiveLockScope lock;
    this->~CStreamedFile();
    SparePoolFree(&s_streamPool, this);
}

void CStreamedFile::Wait_CS() {
    uint32_t timeouts = 0;
    while (m_op != OP_DONE) {
        if (!ArchiveLockedWait(&m_doneSignal, FILE_WAIT_STEP_MS))
            ++timeouts;
    }
    if (timeouts)
        LogPrintf(LOG_DEBUG, "%s timeout count %u @ %ums fileId %u", "File::CStreamedFile::Wait_CS", timeouts,
                  FILE_WAIT_STEP_MS, m_fileId);
}

void CStreamedFile::Reread_CS() {
    ASSERTMSG(m_op == OP_DONE && !m_writesInFlight && !IsReading_CS(), "m_op == OP_DONE");
    SharedBufferRelease(m_entireFileBuffer);
    m_entireFileBuffer = nullptr;
    __atomic_store_n(&m_state, 0u, __ATOMIC_RELEASE);
    m_error = 0;
    uint32_t mftIndex = 0;
    uint32_t size = 0;
    uint32_t extraBytes = 0;
    uint64_t offset = 0;
    if (!ArchiveGetStreamInfo(m_owner->m_engine, m_fileId, m_stream, &mftIndex, &size, &extraBytes, &offset)) {
        // Deleted meanwhile: there is nothing to read.
        m_size = 0;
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
    AddRef();  // the queue's
    m_owner->m_scheduler->Enqueue(this);
}

//============================================================================
// Reading
//============================================================================

void CStreamedFile::Start(CmpDict2State* decoder, uint8_t* const* chunkBuffers) {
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
    if (!m_size) {
        if (!m_dataCallback && !m_entireFileBuffer)
            m_entireFileBuffer = SharedBufferNew(0);
        StateClear(STREAM_STATE_CLOSE_CALL);
        GiveBack_CS();
        Done_CS();
        return;
    }
    IssueChunkRead_CS();
}

void CStreamedFile::IssueChunkRead_CS() {
    ++m_activeReadCount;
    CArchive* owner = m_owner;
    ASSERTMSG(!(owner->m_activeFile || owner->m_activeRandomAccessReadOp),
              "!(m_activeFile || m_activeRandomAccessReadOp)");
    owner->m_activeFile = this;
    uint32_t crc = 0;
    uint32_t bytes = 0;
    ArchiveReadAsync(owner->m_engine, m_mftIndex, m_bytesRead, CHUNK_SIZE, m_chunkBuffers[1], &crc, &bytes);
    owner->m_activeFile = nullptr;
    m_chunkAsked = bytes;
    if (!bytes) {
        // The entry no longer holds what the read expects.
        LogPrintf(LOG_ERROR, "File 0x%x stream 0x%x: stored data ends at %u of %u bytes", m_fileId, m_stream,
                  m_bytesRead, m_size);
        --m_activeReadCount;
        SetCorrupt();
        AfterChunk_CS(false);
    }
}

void CStreamedFile::AsyncRead(void* buffer, uint64_t offset, uint32_t bytes) {
    ASSERTMSG(m_op == OP_READY, "m_op == OP_READY");
    m_op = OP_READING;
    AddRef();  // the read's
    m_owner->m_file->ReadAsync(offset, bytes, buffer, this, &m_ioId);
}

void CStreamedFile::OnRead(IFileAsync*, uint32_t ioId, uint32_t, uint32_t, uint32_t bytes, void*) {
    // The work goes to the Compute pool; the I/O thread goes back at once.
    m_completionIoId = ioId;
    m_completionBytes = bytes;
    ThreadPoolQueueCompute(ChunkWorker, this);
}

void CStreamedFile::ChunkWorker(void* data) {
    auto* self = static_cast<CStreamedFile*>(data);
    CArchiveLock& lock = ArchiveLock();
    lock.Enter();
    const bool stopped = (self->State() & STREAM_STATE_STOP) != 0;
    uint8_t* chunk = nullptr;
    uint32_t chunkBytes = 0;
    bool first = false;
    bool last = false;
    if (!stopped) {
        ASSERTMSG(self->m_completionIoId == self->m_ioId, "ioId == m_ioId");
        ASSERTMSG(self->m_op == OP_READING, "m_op == OP_READING");
    }
    self->m_op = OP_READY;
    if (!stopped) {
        std::swap(self->m_chunkBuffers[0], self->m_chunkBuffers[1]);
        chunk = self->m_chunkBuffers[0];
        chunkBytes = self->m_completionBytes;
        first = self->m_bytesRead == 0;
        self->m_bytesRead += self->m_chunkAsked;
        last = self->m_bytesRead >= self->m_size;
        while (!self->m_bufferFree)
            ArchiveLockedWait(&self->m_bufferFreeSignal, SIGNAL_INFINITE);
        self->m_bufferFree = false;
        SignalReset(&self->m_bufferFreeSignal);
        // The chunk before may have stopped the read meanwhile.
        const bool stoppedNow = (self->State() & STREAM_STATE_STOP) != 0;
        const bool complete = chunkBytes == self->m_chunkAsked;
        if (!stoppedNow && !complete) {
            LogPrintf(LOG_ERROR, "File 0x%x stream 0x%x: read %u of %u bytes at %u", self->m_fileId, self->m_stream,
                      chunkBytes, self->m_chunkAsked, self->m_bytesRead - self->m_chunkAsked);
            self->SetCorrupt();
        } else if (!stoppedNow && !last) {
            // One chunk of read-ahead.
            self->IssueChunkRead_CS();
        }
        if (complete && !stoppedNow) {
            lock.Leave();
            self->ProcessChunk(chunk, chunkBytes, first, last);
            lock.Enter();
        }
        ++self->m_chunksDone;
        self->m_bufferFree = true;
        SignalSet(&self->m_bufferFreeSignal);
    }
    --self->m_activeReadCount;
    self->AfterChunk_CS(last);
    lock.Leave();
    self->Release();
}

void CStreamedFile::SetCorrupt() {
    StateSet(STREAM_STATE_STOP | STREAM_STATE_CORRUPT);
    m_error = STREAM_ERROR_CORRUPT;
}

void CStreamedFile::ProcessChunk(uint8_t* chunk, uint32_t bytes, bool first, bool last) {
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
            if (logical < m_extraBytes) {
                SetCorrupt();
                return;
            }
            m_decompressedSize = decompressedSize;
            m_total = decompressedSize ? decompressedSize : logical - m_extraBytes;
            if (decompressedSize) {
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
    memcpy(input, m_carry, m_carryBytes);
    uint32_t inputBytes = bytes + m_carryBytes;
    m_carryBytes = 0;
    CmpDict2State* state = m_decoder;
    for (;;) {
        if (CmpDict2IsDone(state))
            return true;  // anything after the end is not data
        state->input = input;
        state->inputBytes = inputBytes;
        state->output = m_output + m_outputFill;
        state->outputBytes = CHUNK_SIZE - m_outputFill;
        const uint32_t space = state->outputBytes;
        const int ok = CmpDict2Decode(state, last ? 1 : 0);
        const uint32_t produced = space - state->outputBytes;
        const uint32_t consumed = inputBytes - state->inputBytes;
        input = const_cast<uint8_t*>(state->input);
        inputBytes = state->inputBytes;
        m_outputFill += produced;
        if (!ok) {
            SetCorrupt();
            return false;
        }
        const bool done = CmpDict2IsDone(state);
        if (m_outputFill == CHUNK_SIZE || (done && m_outputFill)) {
            const uint32_t fill = m_outputFill;
            m_outputFill = 0;
            if (!Deliver(m_output, fill, done))
                return false;
        }
        if (done)
            return true;
        if (!produced && !consumed) {
            if (last) {
                SetCorrupt();
                return false;
            }
            break;
        }
    }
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
        StateClear(STREAM_STATE_CLOSE_CALL);
    }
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
            m_dataCallback(nullptr, 0, 0, 0, STREAM_EVENT_CLOSE, m_userValue);
        }
        GiveBack_CS();
        Done_CS();
        return;
    }
    if (!last)
        return;
    ASSERTMSG(0 == m_activeReadCount, "0 == m_activeReadCount");
    if (!m_raw)
        m_size = m_delivered;
    GiveBack_CS();
    Done_CS();
}

void CStreamedFile::GiveBack_CS() {
    m_decoder = nullptr;
    m_output = nullptr;
    m_chunkBuffers[0] = m_chunkBuffers[1] = nullptr;
}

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
    __atomic_store_n(&m_state, STREAM_STATE_STALE, __ATOMIC_RELEASE);
    m_error = 0;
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
    owner->Release();
    Release();
}

}  // namespace File
