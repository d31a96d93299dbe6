/*
 * Turns file requests into prioritized tasks, expands each into the files the archive lacks, and
 * asks the server for them through a bounded list. FcRequest queues a task and FcOnServer makes a
 * server current; UpdateLocked then sends what fits and ends tasks whose files have all arrived.
 * Received data goes to the archive, whose progress reports refill the list. Most tasks need the
 * master table to expand, and that table is itself fetched by a task that needs none. Functions
 * ending in Locked expect s_lock to be held.
 */
#include "Engine/FileCli/FileCli.h"

#include "Core/Basics/Str.h"
#include "Core/Common/PropContext.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Sync.h"
#include "Engine/Event/Event.h"
#include "Engine/FileCli/FcArchive.h"
#include "Engine/FileCli/FcSrv.h"
#include "Services/File3/Archive.h"
#include "Services/IoTimer/IoTimer.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <vector>

using namespace FileCli;

namespace {

// Set when the file has been received, or when the archive was already working on it as the record
// was made. SendRequestsLocked does not request a file that carries it.
constexpr uint32_t FILE_DOWNLOADED = 1u << 31;
// Makes SendRequestsLocked ask for the file with delta base 0.
constexpr uint32_t FILE_WHOLE = 1u << 30;

// One record per file id, shared by the tasks that want the file. refs counts one for each task
// listing it and one more while it stands in s_requested; ReleaseFile deletes the record when the
// count reaches zero.
struct FcFile {
    uint32_t fileId = 0;
    uint32_t baseId = 0;
    uint32_t deltaBase = 0;
    uint32_t flags = 0;
    uint32_t refs = 0;
    bool requested = false;
    bool counted = false;  // downloadIndex counted
};

// A calling module context's record (its PROP_SLOT_FILE_CLIENT value): the
// sequence counter of its tasks, which go when the context goes.
struct FcCaller {
    uint32_t sequence = 0;
};

// The files before cursor have been passed by SendRequestsLocked, the others still wait for a
// place in the requested list. The cursor goes back to 0 when requests become void, so that they
// are made again.
struct Task {
    uint32_t priority = 0;
    uint32_t sequence = 0;
    uint32_t cursor = 0;
    Event::CContext* owner = nullptr;
    FcCaller* caller = nullptr;  // the owner's module context; null for the default one
    uint32_t flags = 0;
    bool expanded = false;
    bool given = false;  // the pairs are given, no expansion
    std::vector<uint32_t> baseIds;
    std::vector<FileDepPair> pairs;
    std::vector<FcFile*> files;
};

// Must be recursive: FcRunRequestJob holds it while LoadMasterTableLocked calls FcInstallDepTable
// or FcRequestFile, which take it again.
CCritSect s_lock;
bool s_initialized = false;
IArchive* s_archive = nullptr;
IFcDeps* s_master = nullptr;
bool s_masterLoaded = false;
bool s_masterInstalling = false;
std::vector<Task*> s_tasks;
std::unordered_map<uint32_t, FcFile*> s_files;
// Kept in the order of asking, which FcOnServerFileMessage relies on to tell earlier requests from
// later ones.
std::vector<FcFile*> s_requested;
uint32_t s_defaultSequence = 0;
uint32_t s_programFileId = 0;
uint32_t s_masterFileId = 0;
uint32_t s_third = 0;
bool s_serverCurrent = false;
uint32_t s_serverGeneration = 0;
bool s_discard = false;
bool s_jobScheduled = false;
IoTimer* s_jobTimer = nullptr;
// Each file record adds one to s_indexTotal when made, one to s_downloadIndex when received or
// dropped unreceived, and one to s_bloatIndex when deleted. The three are therefore equal once no
// record is left, which FcGetProgress asserts.
uint32_t s_indexTotal = 0;
uint32_t s_downloadIndex = 0;
uint32_t s_bloatIndex = 0;
uint32_t s_filesDone = 0;
FcConfig s_config;
wchar s_programName[64] = u"";
wchar s_portFile[260] = u"";

void DefaultTaskDone(Event::CContext* owner, uint32_t sequence, uint32_t postCompletion) {
    if (!owner)
        return;
    // With postCompletion set the owner gets two events carrying the same sequence, this one
    // first.
    EventPostToContext(owner, FC_EVENT_WORD, FC_EVENT_TASK_DONE, sizeof(sequence), &sequence);
    if (postCompletion)
        EventPostToContext(owner, FC_EVENT_WORD, FC_EVENT_POST_COMPLETION, sizeof(sequence), &sequence);
}
FcTaskDoneFn s_taskDone = DefaultTaskDone;

// The calling module context's record, made on its first request; null for
// the default context.
FcCaller* CurrentCaller() {
    PropContext* context = PropContextGet();
    if (!context || PropIsDefault())
        return nullptr;
    // A reference into the context's own table, so the record made below is stored there and comes
    // back to FcContextDestroy, the destroy function that FcStartup registers for this slot.
    void*& slot = context->slot[PROP_SLOT_FILE_CLIENT];
    if (!slot)
        slot = new FcCaller;
    return static_cast<FcCaller*>(slot);
}

uint32_t NextSequence(FcCaller* caller) {
    uint32_t* counter = caller ? &caller->sequence : &s_defaultSequence;
    // 0 is skipped because HoldsTask reads it as any task, and 0xFFFFFFFF is never given out
    // either: after 0xFFFFFFFE comes 1.
    if (++*counter == 0 || *counter == 0xFFFFFFFFu)
        *counter = 1;
    return *counter;
}

void InsertTask(Task* task) {
    // Stops at the first task of strictly lower priority, so equal ones keep their order of
    // arrival: a new 1 put into priorities 2, 1, 0 lands between the 1 and the 0.
    auto at = std::find_if(s_tasks.begin(), s_tasks.end(), [&](const Task* t) { return t->priority < task->priority; });
    s_tasks.insert(at, task);
}

void ReleaseFile(FcFile* file) {
    ASSERTMSG(file->refs, "file->refs");
    if (--file->refs)
        return;
    s_files.erase(file->fileId);
    ++s_bloatIndex;
    // A record that goes without having been received is counted as downloaded now; otherwise the
    // download index would never reach the total.
    if (!file->counted) {
        ++s_downloadIndex;
        ++s_filesDone;
    }
    delete file;
}

void UnlinkRequested(size_t index) {
    FcFile* file = s_requested[index];
    s_requested.erase(s_requested.begin() + static_cast<long>(index));
    file->requested = false;
    if (s_requested.empty())
        FcSrvSetActive(false);
    // Comes last because the list's reference may be the final one, and the record is then
    // deleted.
    ReleaseFile(file);
}

void DropAllRequested() {
    while (!s_requested.empty())
        UnlinkRequested(s_requested.size() - 1);
}

void RewindTasks() {
    for (Task* task : s_tasks)
        task->cursor = 0;
}

// Turns base ids or given pairs into file records, leaving out files the archive holds. Returns
// false while the master table is needed but not loaded, and the task then stays unchanged for a
// later try. A given task needs no table, which is what allows the master table itself to be
// fetched.
bool ExpandTask(Task* task) {
    if (task->expanded)
        return true;
    TFArray<FileDepPair> list;
    if (task->given) {
        for (const FileDepPair& pair : task->pairs)
            list.Add(pair);
    } else {
        if (!s_masterLoaded || !s_master)
            return false;
        if (task->flags & TASKFLAG_WHOLE_MASTER_TABLE) {
            s_master->GetAllFiles(&list);
            task->flags &= ~TASKFLAG_WHOLE_MASTER_TABLE;
        } else {
            for (uint32_t baseId : task->baseIds) {
                ASSERTMSG(baseId, "task->baseIds[i]");
                // Base ids go in with file id 0; an entry that still has 0 after
                // ResolveDependencies is skipped below.
                list.Add({0, baseId});
            }
            s_master->ResolveDependencies(&list, (task->flags & TASKFLAG_EXPAND_ONLY_GIVEN) != 0);
        }
    }
    for (const FileDepPair& pair : list) {
        if (!pair.fileId || pair.fileId == FILEDEPS_UNKNOWN_FILE)
            continue;
        uint32_t deltaBase = 0;
        uint32_t inProgress = 0;
        if (FcArchiveQuery(task->priority, pair.fileId, pair.baseId, &deltaBase, &inProgress))
            continue;
        // A new id gets a null entry here, which the reference lets the code below fill in place.
        FcFile*& slot = s_files[pair.fileId];
        if (!slot) {
            slot = new FcFile;
            slot->fileId = pair.fileId;
            slot->baseId = pair.baseId;
            slot->deltaBase = deltaBase;
            ++s_indexTotal;
            // The archive is already working on this file, so it counts as downloaded from the
            // start and is not requested.
            if (inProgress) {
                slot->flags |= FILE_DOWNLOADED;
                slot->counted = true;
                ++s_downloadIndex;
                ++s_filesDone;
            }
        }
        // The list may name a file twice. The task takes one reference per file, to match the
        // single release in ProcessTasksLocked or DeleteTask.
        if (std::find(task->files.begin(), task->files.end(), slot) != task->files.end())
            continue;
        ++slot->refs;
        task->files.push_back(slot);
    }
    task->baseIds.clear();
    task->baseIds.shrink_to_fit();
    task->pairs.clear();
    task->expanded = true;
    return true;
}

// Fills the requested list from the tasks, highest priority first. This is also the only place
// that expands tasks, so without a current server a new task stays unexpanded and cannot end, even
// if the archive holds all its files.
void SendRequestsLocked() {
    if (!s_serverCurrent || s_tasks.empty())
        return;
    // A refill starts only with 16 places free.
    if (s_requested.size() > FILECLI_MAX_REQUESTED - FILECLI_REFILL_FREE)
        return;
    std::vector<FcRequestEntry> batch;
    bool full = false;
    for (size_t t = 0; t < s_tasks.size() && !full; ++t) {
        Task* task = s_tasks[t];
        // A task waiting for the master table must not hold up those behind it, as the task that
        // fetches the table may be among them.
        if (!ExpandTask(task))
            continue;
        while (task->cursor < task->files.size()) {
            // Tested before the cursor moves, so the file that found no place is the first one
            // looked at in the next refill.
            if (s_requested.size() >= FILECLI_MAX_REQUESTED) {
                full = true;
                break;
            }
            FcFile* file = task->files[task->cursor];
            uint32_t deltaBase = 0;
            uint32_t inProgress = 0;
            // Asked again although the expansion asked before: the archive may have gained the
            // file since, or offer another delta base.
            const uint32_t held = FcArchiveQuery(task->priority, file->fileId, file->baseId, &deltaBase, &inProgress);
            if (!held && !inProgress && !(file->flags & FILE_DOWNLOADED) && !file->requested) {
                file->deltaBase = (file->flags & FILE_WHOLE) ? 0 : deltaBase;
                file->requested = true;
                // The list's own reference keeps the record alive until the answer comes, even if
                // the tasks wanting the file are deleted meanwhile.
                ++file->refs;
                s_requested.push_back(file);
                if (s_requested.size() == 1)
                    FcSrvSetActive(true);
                batch.push_back({file->fileId, file->deltaBase});
                if (batch.size() == FCSRV_MAX_REQUEST_ENTRIES) {
                    FcSrvSendRequests(batch.data(), static_cast<uint32_t>(batch.size()));
                    batch.clear();
                }
            }
            ++task->cursor;
        }
    }
    if (!batch.empty())
        FcSrvSendRequests(batch.data(), static_cast<uint32_t>(batch.size()));
}

// Releases the files that the archive holds with no work in progress, then ends each expanded task
// that has none left. A task whose expansion found nothing missing has an empty list and ends at
// its first pass here.
void ProcessTasksLocked() {
    for (size_t t = 0; t < s_tasks.size();) {
        Task* task = s_tasks[t];
        if (!task->expanded) {
            ++t;
            continue;
        }
        // Only files the cursor has passed are checked, and a removal moves the cursor back with
        // the list. With cursor 3 and file 1 held, the later files shift down, the cursor becomes
        // 2 and i stays 1 to look at the file that moved there.
        for (uint32_t i = 0; i < task->cursor && i < task->files.size();) {
            FcFile* file = task->files[i];
            uint32_t deltaBase = 0;
            uint32_t inProgress = 0;
            if (FcArchiveQuery(task->priority, file->fileId, file->baseId, &deltaBase, &inProgress) && !inProgress) {
                task->files.erase(task->files.begin() + i);
                --task->cursor;
                ReleaseFile(file);
            } else {
                ++i;
            }
        }
        if (!task->files.empty()) {
            ++t;
            continue;
        }
        // The task leaves the list before the sink is told; the sink itself still runs with s_lock
        // held.
        s_tasks.erase(s_tasks.begin() + static_cast<long>(t));
        ASSERTMSG(task->owner || !(task->flags & TASKFLAG_DOWNLOAD_POST_COMPLETION),
                  "!(task->flags & TASKFLAG_DOWNLOAD_POST_COMPLETION)");
        s_taskDone(task->owner, task->sequence, (task->flags & TASKFLAG_DOWNLOAD_POST_COMPLETION) != 0);
        delete task;
    }
}

void UpdateLocked() {
    // Sending goes first because it expands the tasks, and only expanded tasks can be ended by the
    // second call.
    SendRequestsLocked();
    ProcessTasksLocked();
}

// Leaves s_tasks alone, so the caller has to take the pointer out of it.
void DeleteTask(Task* task) {
    for (FcFile* file : task->files)
        ReleaseFile(file);
    delete task;
}

Task* NewTask(uint32_t priority, FcCaller* caller) {
    Task* task = new Task;
    task->priority = priority;
    task->caller = caller;
    // A task of the default context has no owner, so DefaultTaskDone posts nothing for it, and
    // asking for the post-completion event there trips an assertion.
    task->owner = caller ? EventContextGetActive() : nullptr;
    task->sequence = NextSequence(caller);
    return task;
}

// Queues one file whose id is already known, bypassing the master table. The task belongs to the
// default context and takes its sequence from there.
uint32_t AddGivenTaskLocked(uint32_t priority, uint32_t fileId, uint32_t baseId) {
    Task* task = NewTask(priority, nullptr);
    task->given = true;
    task->pairs.push_back({fileId, baseId});
    InsertTask(task);
    const uint32_t sequence = task->sequence;
    UpdateLocked();
    return sequence;
}

int32_t RequestJob(void*) {
    FcRunRequestJob();
    // Scheduled again while it ran: the delay returned here would undo it.
    CCritSectLock hold(s_lock);
    return s_jobScheduled ? 0 : IO_TIMER_DELAY_NONE;
}

// The job runs once tasks wait for a current server, and to load the
// master table the server named.
void ScheduleJobLocked() {
    const bool masterWaits = s_masterFileId && !s_masterLoaded;
    // s_jobScheduled keeps at most one run outstanding. FcRunRequestJob clears it at its start, so
    // work queued after that can schedule another run.
    if (s_jobScheduled || !s_serverCurrent || (s_tasks.empty() && !masterWaits))
        return;
    s_jobScheduled = true;
    if (!s_jobTimer)
        IoTimerAdd(&s_jobTimer, RequestJob, 0, "..\\..\\..\\Engine\\FileCli\\FcApi.cpp:809", nullptr);
    else
        IoTimerSet(s_jobTimer, 0, 0);
}

// Sequence 0: any task; else the caller's task of that sequence.
bool HoldsTask(uint32_t sequence, const FcCaller* caller) {
    for (const Task* task : s_tasks) {
        // Sequences are counted per caller, so two contexts can each have a task 1; only the pair
        // of sequence and caller identifies one.
        if (!sequence || (task->sequence == sequence && task->caller == caller))
            return true;
    }
    return false;
}

void LoadMasterTableLocked(uint32_t fileId, uint32_t baseId) {
    if (!s_archive->StreamExists(fileId, 0)) {
        AddGivenTaskLocked(2, fileId, baseId);
        return;
    }
    std::vector<uint8_t> data;
    // Stands when the stream cannot be read, so an unreadable file is deleted and fetched again
    // like a corrupt one.
    uint32_t error = FILEDEPS_ERROR_SHORT;
    if (FcArchiveReadStream(s_archive, fileId, 0, &data))
        error = FcInstallDepTable(baseId, data.data(), static_cast<uint32_t>(data.size()));
    if (!error)
        return;
    // Deleted so that it is fetched again, whole.
    LogPrintf(LOG_ERROR, "File %#x:%#x corrupt (%u)", fileId, baseId, error);
    s_archive->DeleteFile(fileId);
    s_archive->DeleteFile(baseId);
    FcRequestFile(fileId, baseId);
}

// The archive reads dependency tables through the table service.
StartupExitFn FcStartup() {
    FileSetDepsReader(FileDepsReadEntries);
    PropSetDestroyFunc(PROP_SLOT_FILE_CLIENT, FcContextDestroy);
    return [] {
        PropSetDestroyFunc(PROP_SLOT_FILE_CLIENT, nullptr);
        FileSetDepsReader(nullptr);
    };
}
STARTUP_INIT(STARTUP_ENGINE_FILE_CLI, "Engine.FileCli", FcStartup);

}  // namespace

void FcSetTaskDoneSink(FcTaskDoneFn sink) {
    CCritSectLock hold(s_lock);
    s_taskDone = sink ? sink : DefaultTaskDone;
}

void FcConfigure(const FcConfig& config) {
    CCritSectLock hold(s_lock);
    s_config = config;
    StrCopy(s_programName, config.programName ? config.programName : u"", arrsize(s_programName));
    StrCopy(s_portFile, config.portFile ? config.portFile : u"", arrsize(s_portFile));
    // The stored configuration points at the copies, so the caller's strings need not outlive the
    // call. A null name has become an empty string.
    s_config.programName = s_programName;
    s_config.portFile = s_portFile;
    FcSrvConfig srv;
    srv.programId = config.programId;
    memcpy(srv.clientId, config.clientId, sizeof(srv.clientId));
    StrCopy(srv.portFile, s_portFile, arrsize(srv.portFile));
    FcSrvConfigure(srv);
}

FcConfig FcGetConfig() {
    CCritSectLock hold(s_lock);
    // The returned copy still shares the two string buffers, which the next FcConfigure
    // overwrites.
    return s_config;
}

void FcInitialize(IArchive* archive, const wchar* host) {
    ASSERTMSG(archive, "archive");
    {
        CCritSectLock hold(s_lock);
        ASSERTMSG(!s_initialized, "!s_initialized");
        FcArchiveAttach();
        s_master = FcDeps2Create();
        s_masterLoaded = false;
        s_archive = archive;
        archive->AddRef();
        s_initialized = true;
        FcArchiveInitialize(archive);
    }
    // Comes after s_initialized is set, because FcOnServer ignores reports made before that, and
    // runs with s_lock released.
    FcSrvInitialize(host);
}

void FcShutdown() {
    if (!s_initialized) {
        // Tasks asked for before the start go too.
        CCritSectLock hold(s_lock);
        for (Task* task : s_tasks)
            DeleteTask(task);
        s_tasks.clear();
        s_defaultSequence = 0;
        return;
    }
    FcSrvShutdown();
    // Done before s_lock is taken: RequestJob needs that lock, so waiting for its callback while
    // holding it would deadlock.
    if (s_jobTimer) {
        IoTimerDeleteWait(s_jobTimer, IO_TIMER_DELETE_WAIT_CALLBACK);
        s_jobTimer = nullptr;
    }
    FcArchiveShutdown();
    CCritSectLock hold(s_lock);
    // The requested list gives up its references first, then the tasks theirs. ReleaseFile removes
    // records from s_files as their last reference goes, so the loop over s_files must come after
    // both.
    DropAllRequested();
    for (Task* task : s_tasks)
        DeleteTask(task);
    s_tasks.clear();
    for (auto& entry : s_files)
        delete entry.second;
    s_files.clear();
    s_defaultSequence = 0;
    delete s_master;
    s_master = nullptr;
    s_masterLoaded = false;
    s_masterInstalling = false;
    if (s_archive)
        s_archive->Release();
    s_archive = nullptr;
    s_programFileId = s_masterFileId = s_third = 0;
    s_serverCurrent = false;
    s_serverGeneration = 0;
    s_discard = false;
    s_jobScheduled = false;
    s_indexTotal = s_downloadIndex = s_bloatIndex = s_filesDone = 0;
    s_initialized = false;
}

// The tasks of the context go without a done notice. Files they had already requested stay in
// s_requested and can still arrive. The caller record is deleted last, when no task points at it
// any more.
void FcContextDestroy(void* slotValue) {
    auto* caller = static_cast<FcCaller*>(slotValue);
    {
        CCritSectLock hold(s_lock);
        for (size_t t = 0; t < s_tasks.size();) {
            if (s_tasks[t]->caller != caller) {
                ++t;
                continue;
            }
            DeleteTask(s_tasks[t]);
            s_tasks.erase(s_tasks.begin() + static_cast<long>(t));
        }
    }
    delete caller;
}

uint32_t FcIsInitialized() {
    return s_initialized ? 1 : 0;
}

uint32_t FcRequest(const uint32_t* baseIds, uint32_t count, uint32_t flags) {
    ASSERTMSG(baseIds || !count, "baseIds || !count");
    FcCaller* caller = CurrentCaller();
    CCritSectLock hold(s_lock);
    // The two low bits of flags are the priority, 0 to 3; a value past the highest one allowed is
    // lowered to it.
    Task* task = NewTask(flags & 3, caller);
    if (task->priority >= FILECLI_NUM_PRIORITY)
        task->priority = FILECLI_NUM_PRIORITY - 1;
    if (flags & FCREQ_FLAG_EXPAND_ONLY_GIVEN)
        task->flags |= TASKFLAG_EXPAND_ONLY_GIVEN;
    if (flags & FCREQ_FLAG_POST_COMPLETION)
        task->flags |= TASKFLAG_DOWNLOAD_POST_COMPLETION;
    if (flags & FCREQ_FLAG_WHOLE_TABLE)
        task->flags |= TASKFLAG_WHOLE_MASTER_TABLE;
    ASSERTMSG(task->owner || !(task->flags & TASKFLAG_DOWNLOAD_POST_COMPLETION),
              "!(task->flags & TASKFLAG_DOWNLOAD_POST_COMPLETION)");
    task->baseIds.assign(baseIds, baseIds + count);
    InsertTask(task);
    // Copied now because UpdateLocked may end and delete the task. Its done event can thus be
    // posted before the caller has received the sequence.
    const uint32_t sequence = task->sequence;
    ScheduleJobLocked();
    UpdateLocked();
    return sequence;
}

void FcRequestFile(uint32_t fileId, uint32_t baseId) {
    CCritSectLock hold(s_lock);
    auto found = s_files.find(fileId);
    if (found != s_files.end()) {
        FcFile* file = found->second;
        // The mark is still there from an earlier call, so the file has failed again since; the
        // current server is given up.
        if (file->flags & FILE_WHOLE) {
            LogPrintf(LOG_ERROR, "FcApi: file 0x%x came bad twice; changing server", fileId);
            FcSrvDropCurrent();
        }
        file->flags |= FILE_WHOLE;
        // Asked for again: it is no longer received.
        file->flags &= ~FILE_DOWNLOADED;
    }
    AddGivenTaskLocked(2, fileId, baseId);
    if (found == s_files.end()) {
        auto made = s_files.find(fileId);
        if (made != s_files.end())
            made->second->flags |= FILE_WHOLE;
    }
}

uint32_t FcRequestProgramFile() {
    CCritSectLock hold(s_lock);
    ASSERTMSG(s_programFileId, "s_programFileId");
    return AddGivenTaskLocked(2, s_programFileId, FILECLI_BASE_PROGRAM);
}

EFileCliState FcGetState(uint32_t* programFileId) {
    uint32_t program = 0;
    {
        CCritSectLock hold(s_lock);
        program = s_programFileId;
    }
    if (programFileId)
        *programFileId = program;
    // The program file id is kept until FcShutdown, so the state stays ready even when the server
    // that named it is lost.
    if (program)
        return FILECLI_STATE_READY;
    return static_cast<EFileCliState>(FcSrvGetState());
}

EFileCliState FcGetTaskState(uint32_t sequence) {
    {
        CCritSectLock hold(s_lock);
        // A task that has ended and a sequence that was never given out look the same here: both
        // count as ready.
        if (!HoldsTask(sequence, CurrentCaller()))
            return FILECLI_STATE_READY;
    }
    // A task still running is never ready, even once the server has named
    // the program file.
    const EFileCliState state = FcGetState(nullptr);
    return state == FILECLI_STATE_READY ? FILECLI_STATE_CONNECTED : state;
}

EFileCliState FcGetProgress(FcProgress* progress) {
    ASSERTMSG(progress, "progress");
    FcSrvProgress srv{};
    FcSrvGetProgress(&srv);
    {
        CCritSectLock hold(s_lock);
        progress->fileBytes = srv.fileBytes;
        progress->fileSize = srv.fileSize;
        progress->totalBytes = srv.totalBytes;
        progress->indexTotal = s_indexTotal;
        progress->downloadIndex = s_downloadIndex;
        progress->bloatIndex = s_bloatIndex;
        progress->filesDone = s_filesDone;
        progress->waiting = 0;
        for (const Task* task : s_tasks) {
            // An unexpanded task may still add files, so the total is not final while waiting is
            // 1.
            if (!task->expanded)
                progress->waiting = 1;
        }
        // With no task and no request left, nothing refers to a file record, so each one counted
        // in the total has been both finished and deleted.
        if (s_programFileId && s_tasks.empty() && s_requested.empty()) {
            ASSERTMSG(progress->downloadIndex == s_indexTotal, "progress->downloadIndex == s_indexTotal");
            ASSERTMSG(progress->bloatIndex == s_indexTotal, "progress->bloatIndex == s_indexTotal");
        }
    }
    return FcGetState(nullptr);
}

void FcSetMode(uint32_t mode) {
    FcArchiveSetThreshold(mode & FCMODE_THRESHOLD_MASK, (mode & FCMODE_HOLD) != 0);
    FcSrvSetMode((mode & FCMODE_REDUCED_WINDOW) ? 1 : 0);
}

void FcDiscardReceived() {
    CCritSectLock hold(s_lock);
    // Holds until FcShutdown: files received from now on still close their requests and count as
    // downloaded, but their data is freed instead of stored.
    s_discard = true;
}

uint32_t FcGetClientPort() {
    return FcSrvGetClientPort();
}

void FcMasterLookup(TFArray<FileDepPair>* list, uint32_t flags) {
    CCritSectLock hold(s_lock);
    ASSERTMSG(s_master, "s_masterDepTable");
    s_master->ResolveDependencies(list, (flags & TASKFLAG_EXPAND_ONLY_GIVEN) != 0);
}

uint32_t FcIsMasterTableLoaded() {
    CCritSectLock hold(s_lock);
    return s_masterLoaded ? 1 : 0;
}

void FcOnServer(uint32_t programFileId, uint32_t masterFileId, uint32_t third, uint32_t generation) {
    CCritSectLock hold(s_lock);
    if (!s_initialized)
        return;
    // Changes are told from several threads; one that another overtook is
    // stale.
    bool overtook = false;
    if (generation) {
        // The signed difference keeps the order right when the counter wraps: from 0xFFFFFFFF to 1
        // is 2 ahead. A difference of 2 or more means that a report in between was overtaken.
        // Generation 0 skips the comparison.
        const int32_t ahead = static_cast<int32_t>(generation - s_serverGeneration);
        if (ahead <= 0)
            return;
        // A report this one overtook comes later and is ignored. A server
        // is only chosen once the one before is lost, so the requests made
        // before this report are void as a loss would have made them.
        overtook = s_serverGeneration != 0 && ahead > 1;
        s_serverGeneration = generation;
    }
    if (!programFileId || overtook) {
        s_serverCurrent = false;
        // Requests made to the earlier server will not be answered, so the cursors go back and the
        // list is emptied; the files not yet received are then asked for again.
        RewindTasks();
        DropAllRequested();
        if (!programFileId)
            return;
    }
    // The ids of the first report are kept until FcShutdown; a later server does not change them.
    if (!s_programFileId) {
        s_programFileId = programFileId;
        s_masterFileId = masterFileId;
        s_third = third;
    }
    s_serverCurrent = true;
    ScheduleJobLocked();
    UpdateLocked();
}

void FcRunRequestJob() {
    CCritSectLock hold(s_lock);
    s_jobScheduled = false;
    if (!s_initialized)
        return;
    if (s_masterFileId && !s_masterLoaded) {
        // Looks for the master file both in expanded tasks and in the pairs of given ones not yet
        // expanded. Without this check, each run of the job could queue the same fetch again.
        bool pending = false;
        for (const Task* task : s_tasks) {
            for (const FcFile* file : task->files)
                pending |= file->fileId == s_masterFileId;
            if (task->given && !task->expanded)
                for (const FileDepPair& pair : task->pairs)
                    pending |= pair.fileId == s_masterFileId;
        }
        if (!pending)
            LoadMasterTableLocked(s_masterFileId, FILECLI_BASE_MASTER_TABLE);
    }
    UpdateLocked();
}

bool FcOnFileReceived(uint32_t fileId, uint32_t checksum, uint32_t outputBytes, uint32_t compressedBytes,
                      uint8_t* data) {
    ASSERTMSG(data, "data");
    ASSERTMSG(outputBytes, "outputBytes");
    ASSERTMSG(compressedBytes, "compressedBytes");
    CCritSectLock hold(s_lock);
    auto found = s_files.find(fileId);
    // Nothing wants the file any more. This function takes over data, so it frees the array here
    // even though it refuses the file.
    if (found == s_files.end()) {
        delete[] data;
        return false;
    }
    FcFile* file = found->second;
    if (s_discard)
        delete[] data;
    else
        FcArchiveStore(fileId, file->deltaBase, checksum, outputBytes, compressedBytes, data);
    file->flags |= FILE_DOWNLOADED;
    if (!file->counted) {
        file->counted = true;
        ++s_downloadIndex;
    }
    // The record may go with its last reference: nothing touches it after.
    auto at = std::find(s_requested.begin(), s_requested.end(), file);
    if (at != s_requested.end())
        UnlinkRequested(static_cast<size_t>(at - s_requested.begin()));
    // Asking for more pauses while the archive has too many records pending; FcOnArchiveProgress
    // takes it up again as they are worked off.
    if (FcArchivePendingCount() < FILECLI_MAX_PENDING_RECORDS)
        SendRequestsLocked();
    ProcessTasksLocked();
    return true;
}

void FcOnServerFileMessage(uint32_t fileId) {
    CCritSectLock hold(s_lock);
    // Requests up to and including the named file are kept and later ones dropped. With 7, 8 and 9
    // requested, a message for 8 drops only 9; a file that is not in the list leaves keep at 0,
    // and all three go.
    size_t keep = 0;
    for (size_t i = 0; i < s_requested.size(); ++i) {
        if (s_requested[i]->fileId == fileId) {
            keep = i + 1;
            break;
        }
    }
    while (s_requested.size() > keep)
        UnlinkRequested(s_requested.size() - 1);
    // The dropped files lie behind the cursors, so only a rewind gets them requested again. Those
    // kept are passed over by their requested mark.
    RewindTasks();
    UpdateLocked();
}

void FcOnArchiveProgress(bool moreWork) {
    (void)moreWork;
    CCritSectLock hold(s_lock);
    if (!s_initialized)
        return;
    if (FcArchivePendingCount() < FILECLI_MAX_PENDING_RECORDS)
        SendRequestsLocked();
    // A file is released only when the archive has finished its work on it, so tasks whose last
    // file arrived earlier can end here.
    ProcessTasksLocked();
}

uint32_t FcCheckMasterTable(IArchive* archive) {
    if (!archive)
        return FC_CHECK_NO_TABLE;
    // The archive's copy: the content that the master table's base id names.
    std::vector<uint8_t> table;
    if (!FcArchiveReadStream(archive, FILECLI_BASE_MASTER_TABLE, 0, &table) || table.empty()) {
        LogPrintf(LOG_ERROR, "FcApi: the archive holds no readable master table");
        return FC_CHECK_NO_TABLE;
    }
    wchar program[arrsize(s_programName)];
    {
        CCritSectLock hold(s_lock);
        // The name is copied out so that the dependency check below runs without s_lock.
        StrCopy(program, s_programName, arrsize(program));
    }
    uint32_t result = FC_CHECK_NO_TABLE;
    // The fourth argument is 0 for this check and 1 where FcInstallDepTable applies a table; each
    // successful call is closed by its own End function.
    if (!archive->CheckDependencies(table.data(), static_cast<uint32_t>(table.size()), &result, 0, program))
        return FC_CHECK_NO_TABLE;
    archive->EndDependencyCheck();
    return result;
}

uint32_t FcInstallDepTable(uint32_t baseId, const void* data, uint32_t bytes) {
    if (baseId != FILECLI_BASE_MASTER_TABLE) {
        LogPrintf(LOG_ERROR, "FcApi: no dependency table under base id %#x", baseId);
        return FILEDEPS_ERROR_VERSION;
    }
    IFcDeps* table = nullptr;
    const uint32_t error = FileDepsLoad(bytes, data, &table);
    if (error || !table) {
        // A load that reports no error but yields no table is returned as a version error, so the
        // caller never sees 0 without an installed table.
        delete table;
        return error ? error : FILEDEPS_ERROR_VERSION;
    }
    CCritSectLock hold(s_lock);
    s_masterInstalling = true;
    // The archive links what it holds under the new table; the update ends
    // once the files the table dropped are gone.
    uint32_t missing = 0;
    const bool applied = s_archive && s_archive->CheckDependencies(data, bytes, &missing, 1, s_programName);
    // Needs both tables, so it runs before the old one is deleted; on the first install there is
    // no loaded table to compare with.
    if (s_master && s_masterLoaded)
        FcArchivePruneTable(s_master, table);
    if (applied)
        s_archive->EndDependencyApply();
    delete s_master;
    s_master = table;
    s_masterInstalling = false;
    // Tasks that waited for the table are not expanded here but by the next SendRequestsLocked.
    s_masterLoaded = true;
    return 0;
}

bool FcGetTaskForTest(uint32_t sequence, uint32_t* priority, uint32_t* flags) {
    CCritSectLock hold(s_lock);
    for (const Task* task : s_tasks) {
        // Compares the sequence alone, so if several contexts have a task of that number, the one
        // standing first in the queue is reported.
        if (task->sequence == sequence) {
            *priority = task->priority;
            *flags = task->flags;
            return true;
        }
    }
    return false;
}

uint32_t FcGetServerGenerationForTest() {
    CCritSectLock hold(s_lock);
    return s_serverGeneration;
}

uint32_t FcGetRequestedCountForTest() {
    CCritSectLock hold(s_lock);
    return static_cast<uint32_t>(s_requested.size());
}

void FcDumpForTest() {
    CCritSectLock hold(s_lock);
    fprintf(stderr, "fc: init %d server %d master %u loaded %d job %d tasks %zu files %zu requested %zu records %u\n",
            s_initialized, s_serverCurrent, s_masterFileId, s_masterLoaded, s_jobScheduled, s_tasks.size(),
            s_files.size(), s_requested.size(), FcArchiveRecordCountForTest());
    for (const Task* task : s_tasks)
        fprintf(stderr, "  task %u pri %u expanded %d given %d cursor %u files %zu\n", task->sequence, task->priority,
                task->expanded, task->given, task->cursor, task->files.size());
    for (const auto& entry : s_files)
        fprintf(stderr, "  file %u base %u flags %x refs %u requested %d\n", entry.second->fileId,
                entry.second->baseId, entry.second->flags, entry.second->refs, entry.second->requested);
}
