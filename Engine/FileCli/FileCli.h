#pragma once
// The file client: brings the local archive up to date from the file
// servers. Callers ask for base ids; the master dependency table turns them
// into the files they need; what the archive lacks is requested from the
// current file server and stored by the archive writer; each finished
// request is reported to its owner's event context.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Services/FileDeps/FileDeps.h"

class IArchive;
class IFcDeps;
namespace Event {
class CContext;
}

constexpr uint32_t FILECLI_NUM_PRIORITY = 3;
constexpr uint32_t FILECLI_MAX_REQUESTED = 32;
constexpr uint32_t FILECLI_REFILL_FREE = 16;
constexpr uint32_t FILECLI_MAX_PENDING_RECORDS = 512;

// Special base ids.
constexpr uint32_t FILECLI_BASE_MASTER_TABLE0 = 0x1000;
constexpr uint32_t FILECLI_BASE_MASTER_TABLE = 0x1001;
constexpr uint32_t FILECLI_BASE_PROGRAM = 0x1002;

enum EFileCliState : int32_t {
    FILECLI_STATE_LOOKUP = 0,           // look-ups pending, no server known
    FILECLI_STATE_SERVERS_KNOWN = 1,    // none connected
    FILECLI_STATE_CONNECTED = 2,        // a server is current
    FILECLI_STATE_READY = 3,            // program file id known; for a task: done
    FILECLI_STATE_CONNECT_FAILURE = 4,  // no server could be found
};

// FcRequest flags: the priority in bits 0 and 1, then these.
constexpr uint32_t FCREQ_FLAG_EXPAND_ONLY_GIVEN = 0x20;  // task flag 1
constexpr uint32_t FCREQ_FLAG_POST_COMPLETION = 0x10;    // task flag 2
constexpr uint32_t FCREQ_FLAG_WHOLE_TABLE = 0x40;        // task flag 4

// Task flags.
constexpr uint32_t TASKFLAG_EXPAND_ONLY_GIVEN = 1;
constexpr uint32_t TASKFLAG_DOWNLOAD_POST_COMPLETION = 2;
constexpr uint32_t TASKFLAG_WHOLE_MASTER_TABLE = 4;

// FcSetMode bits.
constexpr uint32_t FCMODE_THRESHOLD_MASK = 0x3;
constexpr uint32_t FCMODE_HOLD = 1u << 30;
constexpr uint32_t FCMODE_REDUCED_WINDOW = 1u << 31;

struct FcProgress {
    uint32_t fileBytes;  // received of the file in transfer
    uint32_t fileSize;   // its output size, 0 when none
    uint64_t totalBytes;
    uint32_t indexTotal;     // records made
    uint32_t downloadIndex;  // received (or never needed)
    uint32_t bloatIndex;     // finished
    uint32_t filesDone;      // counted without a download
    uint32_t waiting;        // a task still waits for its expansion
};

// What the owner of a finished task receives: the report of the finished
// task, then with postCompletion also event 0. The sink hears every
// finished task (owner null for the default owner); the default one posts
// both to the owner's event context.
constexpr uint32_t FC_EVENT_WORD = 0x46434C49;  // "FCLI"
constexpr uint32_t FC_EVENT_TASK_DONE = 1;
constexpr uint32_t FC_EVENT_POST_COMPLETION = 0;
using FcTaskDoneFn = void (*)(Event::CContext* owner, uint32_t sequence, uint32_t postCompletion);
void FcSetTaskDoneSink(FcTaskDoneFn sink);

// Program id and name, the client identifier of the file servers and where
// the client port is kept; set before FcInitialize.
struct FcConfig {
    uint32_t programId = 0;
    const wchar* programName = nullptr;
    uint8_t clientId[16] = {};
    const wchar* portFile = nullptr;
};
void FcConfigure(const FcConfig& config);
// The configuration in force (its texts stay the file client's).
FcConfig FcGetConfig();

void FcInitialize(IArchive* archive, const wchar* host);
void FcShutdown();
uint32_t FcIsInitialized();

uint32_t FcRequest(const uint32_t* baseIds, uint32_t count, uint32_t flags);
void FcRequestFile(uint32_t fileId, uint32_t baseId);
uint32_t FcRequestProgramFile();
EFileCliState FcGetState(uint32_t* programFileId);
EFileCliState FcGetTaskState(uint32_t sequence);
EFileCliState FcGetProgress(FcProgress* progress);
void FcSetMode(uint32_t mode);
void FcDiscardReceived();
uint32_t FcGetClientPort();
// Expands (file id, base id) pairs through the master table; with
// TASKFLAG_EXPAND_ONLY_GIVEN only the given ones are resolved.
void FcMasterLookup(TFArray<FileDepPair>* list, uint32_t flags);
uint32_t FcIsMasterTableLoaded();
// The destroy function of the file client's module slot (registered at
// start-up): the tasks the context asked for go with it, unreported.
void FcContextDestroy(void* slotValue);

// Calls of the connection and the archive writer.
// generation (0: none) orders the connection's reports of a change of the
// current server; a report older than one already applied is ignored.
void FcOnServer(uint32_t programFileId, uint32_t masterFileId, uint32_t third, uint32_t generation = 0);
// Takes the data (allocated with new[]); false when the file had no record.
bool FcOnFileReceived(uint32_t fileId, uint32_t checksum, uint32_t outputBytes, uint32_t compressedBytes,
                      uint8_t* data);
void FcOnServerFileMessage(uint32_t fileId);
void FcOnArchiveProgress(bool moreWork);
// Checks the archive against its own copy of the master table (the content
// of base id 4097): 0 when it holds every file the table lists, else the
// number it lacks, or FC_CHECK_NO_TABLE when it has no readable table.
constexpr uint32_t FC_CHECK_NO_TABLE = FILE_DEPS_UNREADABLE;
uint32_t FcCheckMasterTable(IArchive* archive);
// Parses and installs a master table (base id 4097 only): the archive
// applies it and drops what the previous table listed and this one does
// not. 0 on success, else the parse error.
uint32_t FcInstallDepTable(uint32_t baseId, const void* data, uint32_t bytes);

// Test seams.
void FcRunRequestJob();
uint32_t FcGetServerGenerationForTest();
uint32_t FcGetRequestedCountForTest();
bool FcGetTaskForTest(uint32_t sequence, uint32_t* priority, uint32_t* flags);
void FcDumpForTest();
