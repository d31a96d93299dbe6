/*
 * Takes one record per wanted file through waiting, decoding, checking and writing, under a single
 * lock shared by callers and the background job. FcArchiveQuery creates the record, FcArchiveStore
 * hands it the received bytes, and the job passes it to ProcessLocked, which writes it or moves it
 * to the client thread's list. Records below the priority threshold are parked in the archive as
 * saved copies and read back once they may go. A file that fails to decode or verify is dropped
 * and requested again, through calls that RunOnce makes after it has left the lock.
 */
#include "Engine/FileCli/FcArchive.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Common/PropContext.h"
#include "Engine/Event/Event.h"
#include "Engine/FileCli/FcBloat.h"
#include "Engine/FileCli/FcProto.h"
#include "Engine/FileCli/FileCli.h"
#include "Services/Compress/CmpDecompress.h"
#include "Services/Crc/Crc.h"
#include "Services/File3/Archive.h"
#include "Services/File3/File.h"
#include "Services/FileDeps/FileDeps.h"
#include "Services/IoTimer/IoTimer.h"

#include <atomic>
#include <cstring>
#include <deque>
#include <functional>
#include <unordered_map>

namespace FileCli {

namespace {

// Bits of Record::classBits. The first sends a record to the client thread's list, the second
// keeps it back while s_hold is set.
constexpr uint32_t CLASS_CLIENT_THREAD = 1u << 0;
constexpr uint32_t CLASS_HELD = 1u << 1;

enum EThread { THREAD_BG = 0, THREAD_CLIENT = 1 };

// A record is owned by s_records and sits in exactly one list: s_client when onClientList is set,
// otherwise s_pending[priority]. Removal finds the list from these two fields, so they must change
// together with the move.
struct Record {
    uint32_t fileId = 0;
    uint32_t priority = 0;
    uint32_t baseId = 0;
    uint32_t deltaBase = 0;
    // Stays set when the saved copy is read back, so savedOnDisk and hasData can both be true.
    bool savedOnDisk = false;
    uint32_t checksum = 0;
    uint32_t outputBytes = 0;
    uint32_t compressedBytes = 0;
    std::vector<uint8_t> data;  // received bytes, later the output
    bool hasData = false;
    bool decoded = false;
    // -1 until the decoded output has been classified; 0 is a valid result that means no special
    // class.
    int32_t classBits = -1;
    bool onClientList = false;
};

// Guards the archive pointer, the records, the lists and the mode flags. Functions named Locked
// expect the caller to hold it.
CCritSect s_lock;
IArchive* s_archive = nullptr;
std::unordered_map<uint32_t, Record*> s_records;
// One list for each priority, worked from the highest down and from the front within a list.
std::deque<Record*> s_pending[FILECLI_NUM_PRIORITY];
std::deque<Record*> s_client;
uint32_t s_threshold = 0;
bool s_hold = false;
// Set during shutdown; makes Eligible ignore the threshold and the hold.
bool s_flushing = false;
IoTimer* s_job = nullptr;
// The event context that started the file client; its thread writes the
// records of the client-thread class.
Event::CContext* s_clientContext = nullptr;
// The context whose exit event has our handler.
Event::CContext* s_exitContext = nullptr;

void RemoveFrom(std::deque<Record*>* list, Record* rec) {
    for (auto it = list->begin(); it != list->end(); ++it) {
        if (*it == rec) {
            list->erase(it);
            return;
        }
    }
}

// The record is gone afterwards, so a caller that still needs its ids must have copied them
// before.
void FreeRecordLocked(Record* rec) {
    s_records.erase(rec->fileId);
    if (rec->onClientList)
        RemoveFrom(&s_client, rec);
    else
        RemoveFrom(&s_pending[rec->priority], rec);
    delete rec;
}

// Moves a record up to the priority, at the end of that priority's list.
void PromoteLocked(Record* rec, uint32_t priority) {
    // Priorities only go up. A record on the client list is in no pending list, so it is left
    // alone.
    if (priority <= rec->priority || rec->onClientList)
        return;
    RemoveFrom(&s_pending[rec->priority], rec);
    rec->priority = priority;
    s_pending[priority].push_back(rec);
}

// Counts wake-ups, so that one that comes while the job runs is not lost
// to the delay the run returns.
std::atomic<uint32_t> s_wakes{0};

// The count goes up before the timer is set, so a run in progress sees the change even if its own
// return value replaces this delay. Without a job only the count changes.
void WakeJob() {
    s_wakes.fetch_add(1);
    if (s_job)
        IoTimerSet(s_job, 0, 0);
}

// Success is judged by the stream being there after the close, not by what the write call returns.
bool WriteStream(IArchive* archive, uint32_t fileId, uint32_t stream, const void* data, uint32_t bytes) {
    uint32_t openState = 0;
    archive->Write(fileId, stream, bytes, data, 0, &openState);
    archive->CloseStream(fileId, stream, &openState);
    return archive->StreamExists(fileId, stream) != 0;
}

// Parks the received, still compressed bytes in the archive and frees the memory. ProcessLocked
// loads them again when it finds savedOnDisk without hasData.
void SaveLocked(Record* rec) {
    std::vector<uint8_t> copy;
    FcSavedCopyWrite(&copy, rec->data.data(), static_cast<uint32_t>(rec->data.size()), rec->checksum,
                     rec->outputBytes, rec->compressedBytes);
    if (!WriteStream(s_archive, rec->fileId, FCARCHIVE_SAVED_STREAM, copy.data(), static_cast<uint32_t>(copy.size())))
        return;  // kept in memory; tried again later
    rec->savedOnDisk = true;
    rec->hasData = false;
    rec->data.clear();
    rec->data.shrink_to_fit();
}

// The kept and current versions of a base id.
void GetVersions(uint32_t baseId, uint32_t* current, uint32_t* kept) {
    *current = 0;
    *kept = 0;
    // The range of a linked base id holds the base id and the version's file id, in either order.
    // With base 5000 linked to file 100 it gives low 100 and high 5000; high is the base itself,
    // so the version is low. If both ends are the base id, there is no version and 0 stays.
    FileId low = 0, high = 0;
    if (s_archive->GetIdRange(baseId, &low, &high)) {
        const uint32_t other = high != baseId ? high : low;
        // Stream 0 is the finished content, so an id that has only a saved copy does not count as
        // the current version.
        if (other != baseId && s_archive->StreamExists(other, 0))
            *current = other;
    }
    // The same lookup among the ids with the top bit set. The bit is stripped from the result, so
    // callers compare and pass on plain file ids.
    if (s_archive->GetIdRange(baseId | FCARCHIVE_KEPT_BIT, &low, &high)) {
        const uint32_t keptBase = baseId | FCARCHIVE_KEPT_BIT;
        const uint32_t other = high != keptBase ? high : low;
        if (other != keptBase && (other & FCARCHIVE_KEPT_BIT))
            *kept = other & ~FCARCHIVE_KEPT_BIT;
    }
}

// Tells whether the base id is linked to this very file; having the file's content alone does not
// prove that.
bool NamesVersion(uint32_t baseId, uint32_t fileId) {
    if (baseId == fileId)
        return true;
    FileId low = 0, high = 0;
    return s_archive->GetIdRange(baseId, &low, &high) && (low == fileId || high == fileId);
}

// Both the version's kept id and the base's kept id must go, or GetVersions would still find one
// through the other.
void DeleteKept(uint32_t baseId, uint32_t kept) {
    s_archive->DeleteFile(kept | FCARCHIVE_KEPT_BIT);
    s_archive->DeleteFile(baseId | FCARCHIVE_KEPT_BIT);
}

// Outcome of one record's processing; calls into the file client are made
// by the caller once the lock is released.
enum EStep { STEP_WAIT, STEP_MOVED, STEP_DONE };

// Takes the record as far as it can go: load the saved copy, decode and verify, classify, then
// hand over or write and link. STEP_WAIT leaves the record in its list for another try, STEP_MOVED
// means it is now on the client list, and after STEP_DONE it has been freed, whether it was
// written or given up.
EStep ProcessLocked(Record* rec, EThread thread, std::vector<std::function<void()>>* after) {
    const uint32_t fileId = rec->fileId;
    const uint32_t baseId = rec->baseId;
    // Captures copies of the ids, because the call runs after the record has been freed and the
    // lock released.
    auto requestAgain = [after, fileId, baseId] { after->push_back([=] { FcRequestFile(fileId, baseId); }); };
    if (rec->savedOnDisk && !rec->hasData) {
        std::vector<uint8_t> copy;
        FcSavedCopy saved{};
        if (!FcArchiveReadStream(s_archive, fileId, FCARCHIVE_SAVED_STREAM, &copy) ||
            !FcSavedCopyParse(copy.data(), static_cast<uint32_t>(copy.size()), &saved)) {
            LogPrintf(LOG_ERROR, "FcArchive: the saved copy of file 0x%x is not valid", fileId);
            // The archive entry goes before the new request; otherwise FcArchiveQuery would find
            // the saved stream and report the file as in progress.
            s_archive->DeleteFile(fileId);
            FreeRecordLocked(rec);
            requestAgain();
            return STEP_DONE;
        }
        // Takes only the stated bytes; the padding and the trailer would make the size check
        // before decompression fail.
        rec->data.assign(copy.begin(), copy.begin() + saved.dataBytes);
        rec->checksum = saved.checksum;
        rec->outputBytes = saved.outputBytes;
        // A compressed size of 0 means that the output size counts. It is replaced here so that
        // the comparison with the data size holds, as with compressed 0, output 4 and 4 data
        // bytes.
        rec->compressedBytes = saved.compressedBytes ? saved.compressedBytes : saved.outputBytes;
        rec->hasData = true;
        rec->decoded = false;
    }
    if (!rec->hasData)
        return STEP_WAIT;
    // Done once per record: a record that was moved to the client list, or whose write failed,
    // comes back here with its output ready.
    if (!rec->decoded) {
        std::vector<uint8_t> base;
        if (rec->deltaBase) {
            const uint32_t keptId = rec->deltaBase | FCARCHIVE_KEPT_BIT;
            // The delta base is normally under its kept id, where FcArchiveQuery moves it; the
            // plain id is used when no kept one exists.
            const uint32_t source = s_archive->StreamExists(keptId, 0) ? keptId : rec->deltaBase;
            if (!FcArchiveReadStream(s_archive, source, 0, &base)) {
                LogPrintf(LOG_ERROR, "FcArchive: delta base 0x%x of file 0x%x cannot be read", rec->deltaBase, fileId);
                s_archive->DeleteFile(fileId);
                FreeRecordLocked(rec);
                requestAgain();
                return STEP_DONE;
            }
        }
        std::vector<uint8_t> output(rec->outputBytes);
        const uint32_t inBytes = static_cast<uint32_t>(rec->data.size());
        const bool sized = inBytes == rec->compressedBytes;
        // The order matters: the input size is compared first, then the data is decompressed, and
        // the checksum is taken over the output, not over the received bytes.
        if (!sized || !CmpDecompress(output.data(), rec->outputBytes, rec->data.data(), inBytes,
                                     base.empty() ? nullptr : base.data(), static_cast<uint32_t>(base.size())) ||
            !FcVerifyChecksum(output.data(), rec->outputBytes, fileId, rec->checksum)) {
            LogPrintf(LOG_ERROR, "FcArchive: file 0x%x failed to decode or verify", fileId);
            s_archive->DeleteFile(fileId);
            FreeRecordLocked(rec);
            requestAgain();
            return STEP_DONE;
        }
        // From here on data holds the output and no longer the received bytes, which decoded
        // records.
        rec->data.swap(output);
        rec->decoded = true;
    }
    if (rec->classBits < 0) {
        // The class depends on the decoded content, so it cannot be known earlier. Method 3 sets
        // both bits, any other method gives 0.
        const uint32_t method = BloatGetMethod(static_cast<uint32_t>(rec->data.size()), rec->data.data());
        rec->classBits = method == 3 ? static_cast<int32_t>(CLASS_CLIENT_THREAD | CLASS_HELD) : 0;
    }
    // Only the background job hands records over. Without a client context it falls through and
    // writes the record itself, since no thread would work the client list off.
    if ((rec->classBits & CLASS_CLIENT_THREAD) && thread == THREAD_BG && s_clientContext) {
        RemoveFrom(&s_pending[rec->priority], rec);
        rec->onClientList = true;
        s_client.push_back(rec);
        return STEP_MOVED;
    }
    // Written under its id; the saved copy goes with the old content.
    s_archive->DeleteFile(fileId);
    if (!WriteStream(s_archive, fileId, 0, rec->data.data(), static_cast<uint32_t>(rec->data.size()))) {
        LogPrintf(LOG_ERROR, "FcArchive: file 0x%x could not be written; tried again later", fileId);
        return STEP_WAIT;
    }
    uint32_t current = 0, kept = 0;
    GetVersions(baseId, &current, &kept);
    // Kept versions serve as bases for higher ids only. If file 200 is written while 400 is kept,
    // 400 is removed.
    if (kept > fileId)
        DeleteKept(baseId, kept);
    // A file that is its own base needs no link. If linking fails the file is removed again, as it
    // could not be found through its base id.
    if (baseId != fileId && !s_archive->AddAlias(baseId, fileId)) {
        LogPrintf(LOG_ERROR, "FcArchive: base id 0x%x cannot be linked to file 0x%x", baseId, fileId);
        s_archive->DeleteFile(fileId);
        FreeRecordLocked(rec);
        requestAgain();
        return STEP_DONE;
    }
    // Only the master table's own id installs a table; a file under the other
    // table id is kept as it came.
    if (baseId == FILECLI_BASE_MASTER_TABLE) {
        std::vector<uint8_t> table = rec->data;
        // The table is copied into the call because the record is freed below, before the call
        // runs.
        after->push_back([fileId, baseId, table] {
            const uint32_t error = FcInstallDepTable(baseId, table.data(), static_cast<uint32_t>(table.size()));
            if (!error)
                return;
            LogPrintf(LOG_ERROR, "File %#x:%#x corrupt (%u)", fileId, baseId, error);
            if (IArchive* archive = s_archive) {
                archive->DeleteFile(fileId);
                archive->DeleteFile(baseId);
            }
            FcRequestFile(fileId, baseId);
        });
    }
    FreeRecordLocked(rec);
    return STEP_DONE;
}

// Decides whether the background job may take a record. One that still waits for its bytes never
// goes, not even while flushing. The hold applies only to records already classified, so an
// unknown class (-1) is let through to be decoded.
bool Eligible(const Record* rec) {
    if (!rec->hasData && !rec->savedOnDisk)
        return false;
    if (s_flushing)
        return true;
    if (rec->priority < s_threshold)
        return false;
    if (s_hold && rec->classBits >= 0 && (rec->classBits & CLASS_HELD))
        return false;
    return true;
}

// Processes the first record of the list that can go; true when one did.
bool ProcessOneLocked(EThread thread, std::vector<std::function<void()>>* after) {
    if (thread == THREAD_CLIENT) {
        for (Record* rec : s_client) {
            // Returning right after a record was freed or moved is required, since that erased it
            // from the list being walked. STEP_WAIT leaves the list unchanged, so the loop can go
            // on past it.
            if (ProcessLocked(rec, THREAD_CLIENT, after) != STEP_WAIT)
                return true;
        }
        return false;
    }
    // Starts again from the highest priority on each call, so a newly arrived urgent file goes
    // before older ones of lower priority.
    for (int p = FILECLI_NUM_PRIORITY - 1; p >= 0; --p) {
        for (Record* rec : s_pending[p]) {
            if (!Eligible(rec))
                continue;
            if (ProcessLocked(rec, THREAD_BG, after) != STEP_WAIT)
                return true;
        }
    }
    return false;
}

// Processes at most one record, so the lock is free between records. It does not wait for the
// lock: busy tells a caller that 0 means "not tried" and not "nothing to do".
uint32_t RunOnce(EThread thread, bool* busy) {
    std::vector<std::function<void()>> after;
    bool did = false;
    if (!s_lock.TryEnter()) {
        *busy = true;
        return 0;
    }
    *busy = false;
    if (s_archive)
        did = ProcessOneLocked(thread, &after);
    s_lock.Leave();
    // The collected calls go back into the file client and must run without the lock.
    for (std::function<void()>& call : after)
        call();
    if (did)
        FcOnArchiveProgress(true);
    return did ? 1 : 0;
}

int32_t JobCallback(void*) {
    const uint32_t wakes = s_wakes.load();
    bool busy = false;
    const uint32_t did = RunOnce(THREAD_BG, &busy);
    // A wake-up during the run may concern a record that this run did not see, so the job goes
    // again at once. If the count was 5 at the start and is 6 now, 0 is returned whatever the run
    // did.
    if (wakes != s_wakes.load())
        return 0;
    if (busy)
        return 1;
    if (did)
        return s_hold ? 1 : 0;
    return IO_TIMER_DELAY_NONE;
}

// Lives on the stack of FcArchiveReadStream, which therefore waits for done before it returns.
struct ReadState {
    std::vector<uint8_t>* out;
    Signal done;
    bool bad;
};

int ReadData(const void* data, uint32_t bytes, uint32_t offset, uint32_t total, uint32_t eventFlags, void* user) {
    ReadState* state = static_cast<ReadState*>(user);
    if (eventFlags & FILE_EVENT_CLOSE)
        return 0;
    // The first data call sizes the buffer for the whole stream; later pieces are copied to their
    // own offsets.
    if (state->out->size() != total)
        state->out->resize(total);
    if (!data || !bytes)
        return 0;
    // Added in 64 bits, since a 32-bit sum could wrap: offset 0xFFFFFFF0 plus 0x20 bytes would
    // become 0x10 and pass.
    if (uint64_t(offset) + bytes > total) {
        state->bad = true;
        return 2;
    }
    memcpy(state->out->data() + offset, data, bytes);
    return 0;
}

void ReadReady(void* user) {
    SignalSet(&static_cast<ReadState*>(user)->done);
}

}  // namespace

void FcSavedCopyWrite(std::vector<uint8_t>* out, const void* data, uint32_t bytes, uint32_t checksum,
                      uint32_t outputBytes, uint32_t compressedBytes) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    out->assign(p, p + bytes);
    // Rounds up to a multiple of 4: 5 bytes become 8, and with the trailer the copy has 20.
    out->resize((bytes + 3) & ~3u, 0);
    for (uint32_t value : {checksum, outputBytes, compressedBytes}) {
        // Low byte first, whatever the machine's byte order: 0xABCD is stored as CD AB 00 00.
        for (int i = 0; i < 4; ++i)
            out->push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

bool FcSavedCopyParse(const void* data, uint32_t bytes, FcSavedCopy* out) {
    // Also keeps the subtractions below from going under zero. Exactly 12 bytes would be a trailer
    // without data.
    if (!data || bytes <= FCARCHIVE_TRAILER_BYTES)
        return false;
    const uint8_t* trailer = static_cast<const uint8_t*>(data) + bytes - FCARCHIVE_TRAILER_BYTES;
    out->checksum = FcReadU32(trailer);
    out->outputBytes = FcReadU32(trailer + 4);
    out->compressedBytes = FcReadU32(trailer + 8);
    const uint32_t stated = out->compressedBytes ? out->compressedBytes : out->outputBytes;
    // With 4 data bytes, a stated size of 5 is refused, while compressed 0 and output 4 are
    // accepted with dataBytes 4. An output size of 0 is refused in any case. dataBytes is set only
    // on success.
    if (!stated || stated > bytes - FCARCHIVE_TRAILER_BYTES || !out->outputBytes)
        return false;
    out->dataBytes = stated;
    return true;
}

// The file id is part of the sum, so the right bytes delivered under another id fail. The second
// checksum is computed only when the first does not match.
bool FcVerifyChecksum(const void* data, uint32_t bytes, uint32_t fileId, uint32_t checksum) {
    uint8_t id[4];
    for (int i = 0; i < 4; ++i)
        id[i] = static_cast<uint8_t>(fileId >> (8 * i));
    if (Crc32cCompute(Crc32cCompute(0, data, bytes), id, 4) == checksum)
        return true;
    return CrcCompute(CrcCompute(0, data, bytes), id, 4) == checksum;
}

// Turns the archive's callback read into a blocking one. An empty stream counts as read and gives
// an empty vector; on failure the vector may hold partial data.
bool FcArchiveReadStream(IArchive* archive, uint32_t fileId, uint32_t stream, std::vector<uint8_t>* out) {
    out->clear();
    if (!archive || !archive->StreamExists(fileId, stream))
        return false;
    uint32_t size = 0;
    if (!archive->GetStreamSize(fileId, stream, &size))
        return false;
    ReadState state{out, {}, false};
    SignalCreate(&state.done, 0, 0, nullptr);
    uint32_t error = 0;
    if (!archive->OpenStream(fileId, stream, ReadData, ReadReady, &state, 0, &error)) {
        SignalDestroy(&state.done);
        return false;
    }
    // Only reached when the open succeeded; after a failed open the function returns without
    // waiting for the signal.
    SignalWait(&state.done);
    uint32_t openState = 1;
    archive->CloseStream(fileId, stream, &openState);
    SignalDestroy(&state.done);
    if (size == 0)
        out->clear();
    // The bytes collected must match the size asked for beforehand, or the read counts as failed.
    return !state.bad && out->size() == size;
}

namespace {

// Works the client-thread list off; what cannot be written now stays
// there.
void DrainClientList() {
    // A run that did nothing ends the loop only if it had the lock; otherwise it sleeps and tries
    // again. The guard bounds the loop.
    for (int guard = 0; guard < 100000; ++guard) {
        bool busy = false;
        if (!RunOnce(THREAD_CLIENT, &busy) && !busy)
            break;
        if (busy)
            ThreadSleep(1);
    }
}

// The client context's exit: its records are written before it goes.
void OnClientExit(const EventInfo*, const void*) {
    // Called before taking the lock, because each run takes it for itself and makes its follow-up
    // calls without it.
    DrainClientList();
    CCritSectLock hold(s_lock);
    // Clearing the context makes the background job write later records of the client-thread class
    // itself.
    if (s_exitContext == EventContextGetActive()) {
        s_clientContext = nullptr;
        s_exitContext = nullptr;
    }
}

}  // namespace

void FcArchiveAttach() {
    // Without an event context (tools, tests) every record is written by
    // the background job.
    Event::CContext* context = PropContextGet() ? EventContextGetActive() : nullptr;
    bool registerExit = false;
    {
        CCritSectLock hold(s_lock);
        s_clientContext = context;
        // Attaching again from the same context must not register a second exit handler.
        registerExit = context && s_exitContext != context;
        if (registerExit)
            s_exitContext = context;
    }
    if (registerExit)
        EventRegister(EVENT_QUIT, OnClientExit, 0);
}

void FcArchiveInitialize(IArchive* archive) {
    {
        CCritSectLock hold(s_lock);
        // One archive at a time; FcArchiveShutdown releases it and clears the pointer before the
        // next start.
        ASSERTMSG(!s_archive, "!s_archive");
        s_archive = archive;
        // The reference is held until FcArchiveShutdown releases it.
        archive->AddRef();
        s_flushing = false;
    }
    IoTimerAdd(&s_job, JobCallback, 0, "..\\..\\..\\Engine\\FileCli\\FcArchive.cpp:1104", nullptr);
}

void FcArchiveShutdown() {
    if (s_job) {
        // Waits for a running callback, so the job no longer works on the records while this
        // thread writes them out.
        IoTimerDeleteWait(s_job, IO_TIMER_DELETE_WAIT_CALLBACK);
        s_job = nullptr;
    }
    {
        CCritSectLock hold(s_lock);
        s_flushing = true;
    }
    // Works both lists off; what cannot be written now stays in its saved
    // copy for the next start.
    for (int guard = 0; guard < 100000; ++guard) {
        bool busy = false;
        if (!RunOnce(THREAD_BG, &busy) && !busy)
            break;
    }
    // Comes after the background runs, which may have just moved records to the client list. They
    // are written on the calling thread.
    DrainClientList();
    CCritSectLock hold(s_lock);
    for (auto& entry : s_records)
        delete entry.second;
    s_records.clear();
    for (std::deque<Record*>& list : s_pending)
        list.clear();
    s_client.clear();
    if (s_archive)
        s_archive->Release();
    s_archive = nullptr;
    s_flushing = false;
    s_threshold = 0;
    s_hold = false;
    s_clientContext = nullptr;
}

// A record of priority 1 waits at threshold 2 and may go at threshold 1, so the job is woken to
// look at the lists again.
void FcArchiveSetThreshold(uint32_t threshold, bool hold) {
    {
        CCritSectLock lock(s_lock);
        s_threshold = threshold;
        s_hold = hold;
    }
    WakeJob();
}

uint32_t FcArchiveQuery(uint32_t priority, uint32_t fileId, uint32_t baseId, uint32_t* deltaBase,
                        uint32_t* inProgress) {
    ASSERTMSG(priority < FILECLI_NUM_PRIORITY, "priority < FILECLI_NUM_PRIORITY");
    // The top bit must be clear because it marks the kept ids, and 0 stands for "none" in the
    // delta base.
    ASSERTMSG(static_cast<int32_t>(fileId) > 0, "(int) fileId > 0");
    ASSERTMSG(static_cast<int32_t>(baseId) > 0, "(int) baseId > 0");
    CCritSectLock hold(s_lock);
    *deltaBase = 0;
    *inProgress = 0;
    if (!s_archive)
        return 0;
    auto found = s_records.find(fileId);
    if (found != s_records.end()) {
        Record* rec = found->second;
        if (priority > rec->priority) {
            // What the file needs goes up with it.
            TFArray<FileDepPair> needs;
            // Seeds the list with the file's own base id; the lookup in the master table adds what
            // it depends on. Needed files without a record are skipped.
            needs.Add({0, baseId});
            if (FcIsMasterTableLoaded())
                FcMasterLookup(&needs, 0);
            PromoteLocked(rec, priority);
            for (const FileDepPair& pair : needs) {
                auto need = s_records.find(pair.fileId);
                if (need != s_records.end())
                    PromoteLocked(need->second, priority);
            }
            WakeJob();
        }
        *deltaBase = rec->deltaBase;
        *inProgress = rec->hasData || rec->savedOnDisk ? 1 : 0;
        return 0;
    }
    // Content alone is not enough: if the base id is not linked to this file, a record is made and
    // the file is fetched.
    if (s_archive->StreamExists(fileId, 0) && NamesVersion(baseId, fileId))
        return 1;
    uint32_t current = 0, kept = 0;
    if (baseId != fileId)
        GetVersions(baseId, &current, &kept);
    // A higher file id counts as newer and cannot serve as delta base for an older one. When 200
    // is wanted and 400 is held, 400 is deleted and the file comes whole.
    if (current > fileId) {
        s_archive->DeleteFile(current);
        current = 0;
    }
    if (kept > fileId) {
        DeleteKept(baseId, kept);
        kept = 0;
    }
    if (current && current < fileId) {
        // The older version is kept for deltas under the top-bit ids.
        if (kept && kept != current)
            DeleteKept(baseId, kept);
        // With file 100 held under base 5000, the content gets the id 0x80000064 and base
        // 0x80001388 is linked to it. The plain id is deleted only once both links exist, and 100
        // then becomes the delta base.
        if (s_archive->AddAlias(current | FCARCHIVE_KEPT_BIT, current) &&
            s_archive->AddAlias(baseId | FCARCHIVE_KEPT_BIT, current | FCARCHIVE_KEPT_BIT)) {
            s_archive->DeleteFile(current);
            kept = current;
        }
        current = 0;
    }
    Record* rec = new Record;
    rec->fileId = fileId;
    rec->priority = priority;
    rec->baseId = baseId;
    // The saved copy's trailer has no delta base, so a record that resumes from one uses this
    // value. FcArchiveStore replaces it with the one that came with the data.
    rec->deltaBase = kept;
    s_records[fileId] = rec;
    s_pending[priority].push_back(rec);
    // A saved copy left from an earlier run is taken up again, so the file need not be sent once
    // more.
    if (s_archive->StreamExists(fileId, FCARCHIVE_SAVED_STREAM)) {
        rec->savedOnDisk = true;
        *inProgress = 1;
        if (priority >= s_threshold)
            WakeJob();
    }
    *deltaBase = kept;
    return 0;
}

// Owns data from the call on and frees it on every path. True means that the file has a record,
// also when a repeated delivery was dropped.
bool FcArchiveStore(uint32_t fileId, uint32_t deltaBase, uint32_t checksum, uint32_t outputBytes,
                    uint32_t compressedBytes, uint8_t* data) {
    ASSERTMSG(fileId, "fileId");
    ASSERTMSG(!data || (outputBytes && compressedBytes), "outputBytes && compressedBytes");
    CCritSectLock hold(s_lock);
    auto found = s_records.find(fileId);
    if (found == s_records.end() || !data) {
        delete[] data;
        return false;
    }
    Record* rec = found->second;
    if (rec->hasData || rec->savedOnDisk || rec->onClientList) {
        // The server sent a file again that is still on its way in.
        LogPrintf(LOG_ERROR, "FcArchive: file 0x%x received again; the copy is dropped", fileId);
        delete[] data;
        return true;
    }
    rec->deltaBase = deltaBase;
    rec->checksum = checksum;
    rec->outputBytes = outputBytes;
    rec->compressedBytes = compressedBytes;
    // compressedBytes is the length of the buffer, so data must hold at least that many bytes.
    rec->data.assign(data, data + compressedBytes);
    delete[] data;
    rec->hasData = true;
    rec->decoded = false;
    // At or above the threshold the bytes stay in memory for the job. Below it they go to a saved
    // copy, so waiting files do not fill memory.
    if (rec->priority >= s_threshold)
        WakeJob();
    else
        SaveLocked(rec);
    return true;
}

void FcArchiveProcessClient() {
    Event::CContext* context = nullptr;
    {
        CCritSectLock hold(s_lock);
        context = s_clientContext;
    }
    // Without a client context no record goes to the client list.
    if (!context)
        return;
    ASSERTMSG(context == EventContextGetActive(), "s_clientContext == EventContextGetActive()");
    bool busy = false;
    // Ends when the list has nothing more to write, and also when the lock is taken elsewhere;
    // what is left then waits for the next call.
    while (RunOnce(THREAD_CLIENT, &busy)) {
    }
}

uint32_t FcArchivePendingCount() {
    CCritSectLock hold(s_lock);
    uint32_t count = 0;
    // Counts only records with bytes in memory. Those still awaited, or parked in a saved copy,
    // are left out.
    for (const auto& entry : s_records)
        count += entry.second->hasData ? 1 : 0;
    return count;
}

void FcArchivePruneTable(IFcDeps* previous, IFcDeps* next) {
    if (!previous || !next)
        return;
    TFArray<uint32_t> oldIds;
    previous->GetBaseIds(&oldIds);
    CCritSectLock hold(s_lock);
    if (!s_archive)
        return;
    for (uint32_t baseId : oldIds) {
        // A base id that the new table still lists is skipped, even if its version changed;
        // FcArchiveQuery deals with the old version when the new one is asked for.
        if (next->GetFileId(baseId) != FILEDEPS_UNKNOWN_FILE)
            continue;
        const uint32_t fileId = previous->GetFileId(baseId);
        uint32_t current = 0, kept = 0;
        // Looked up before anything is deleted, because the versions are found through the base
        // id's links.
        GetVersions(baseId, &current, &kept);
        if (kept)
            DeleteKept(baseId, kept);
        if (fileId != FILEDEPS_UNKNOWN_FILE && fileId)
            s_archive->DeleteFile(fileId);
        if (current)
            s_archive->DeleteFile(current);
        s_archive->DeleteFile(baseId);
    }
}

// Runs on the calling thread without the timer. 0 also comes back when the lock was taken.
uint32_t FcArchiveRunJobForTest() {
    bool busy = false;
    return RunOnce(THREAD_BG, &busy);
}

uint32_t FcArchiveRecordCountForTest() {
    CCritSectLock hold(s_lock);
    return static_cast<uint32_t>(s_records.size());
}

uint32_t FcArchiveClientListCountForTest() {
    CCritSectLock hold(s_lock);
    return static_cast<uint32_t>(s_client.size());
}

}  // namespace FileCli
