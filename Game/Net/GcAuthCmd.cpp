// The authentication session: one record per connected authentication
// socket with its encrypted message connection, the greeting, the
// keep-alive, the logged-in flag, the status the transactions wait on, the
// handlers of the authentication server's messages, the shard table and the
// server data file.

#include "Core/Basics/Str.h"
#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/SharedFile.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Event/Event.h"
#include "Engine/SystemInfo/SystemInfo.h"
#include "Game/Net/GcApi.h"
#include "Game/Net/GcAuthServer.h"
#include "Game/Net/GcInternal.h"
#include "Game/Net/GcMsgTables.h"
#include "Game/Net/GcMsgs.h"
#include "Game/Net/GcPortal.h"
#include "Game/Net/GcTrans.h"
#include "Services/Compress/CmpDecompress.h"
#include "Services/Crc/Crc.h"
#include "Services/File3/File.h"
#include "Services/File3/FileArchive.h"
#include "Services/Msg/MsgConn.h"
#include "Services/Msg/MsgPack.h"

#include <cstring>
#include <mutex>

using namespace Gc;

namespace {

// Set while the record is counted in s_pendingCount; flag and count must change together.
constexpr uint32_t RECORD_FLAG_PENDING = 0x1;
constexpr uint32_t RECORD_FLAG_SYSINFO_SENT = 0x2;
constexpr uint32_t RECORD_FLAG_LOGGED_IN = 0x4;
constexpr float KEEP_ALIVE_SECONDS = 120.00001f;
constexpr uint32_t SEND_WINDOW_MS = 3000;
constexpr uint32_t SEND_WINDOW_WRITES = 12;
constexpr uint32_t NAME_CHARS = 32;
constexpr FileId SERVER_DATA_FILE = 10;
constexpr uint32_t SERVER_DATA_MAX_BYTES = 0x8000;
// Collected chunks beyond this are a bad transfer: the head, the largest
// file and as much again for data that do not compress.
constexpr uint32_t SERVER_DATA_MAX_COLLECT = 8 + 2 * SERVER_DATA_MAX_BYTES;
constexpr uint32_t SHARD_ENTRIES = 1024;
// Valid options are 0 to 3.
constexpr uint32_t AUTH_OPTIONS = 4;

// Created when a socket connects and carried as that socket's handler data until DestroyRecord
// deletes it. The connection id also ties the keep-alive timer to its record.
struct AuthRecord {
    uint32_t connId = 0;
    TLink<AuthRecord> link;
    uint32_t flags = 0;
    IoSocket* socket = nullptr;
    MsgConn* mc = nullptr;
    uint32_t sessionValue = 0;
    TFArray<uint8_t> serverData;
    // Once set, further chunks are ignored until the empty chunk that ends the transfer resets it.
    bool serverDataOverflow = false;

    AuthRecord() { serverData.SetGrowStep(256); }
};

struct ShardEntry {
    uint32_t total;
    uint32_t current;
    uint32_t minimum;
    uint32_t maximum;
    uint32_t average;
};

// The list links through a member of the record, so a record must be unlinked before it is
// deleted.
TList<AuthRecord>& Records() {
    static TList<AuthRecord> s_records(ListLinkOffset(&AuthRecord::link));
    return s_records;
}

// The record whose session has started, or null. CloseRecord clears it before the record can be
// deleted.
AuthRecord* s_session;
// Connections still waiting for their session start. While it is above 0 and there is no session,
// GcAuthGetStatus answers pending.
uint32_t s_pendingCount;
// Reported by GcAuthGetStatus only when there is no session and nothing is pending.
ClientErrInfo s_lastError;
// Storage behind the pointer GcAuthSendFlag returns; the next failing call overwrites it.
ClientErrInfo s_flagStatus;
uint32_t s_option;
SystemInfoRecord s_sysInfo;
std::once_flag s_sysInfoBuilt;
// Entries are gathered in the working table and copied over as a whole on publish, so
// GcAuthGetShard keeps answering from the former table while new entries arrive.
ShardEntry s_shardWorking[SHARD_ENTRIES];
ShardEntry s_shardPublished[SHARD_ENTRIES];
// Open from GcAuthRegister until the CRC is computed or GcAuthUnregister releases it.
File::CFileHandle* s_serverDataHandle;
bool s_serverDataCrcKnown;
uint32_t s_serverDataCrc;

// The message goes as an array of words with the id first; the count of 2 includes the id.
void SendU32(MsgConn* mc, uint32_t id, uint32_t value) {
    const uintptr_t msg[] = {id, value};
    MsgSend(mc, msg, 2);
}

void KeepAlive(const EventInfo* info, const void* data);

void SendKeepAlive(AuthRecord* record) {
    // Setting the lowest bit keeps the value from ever being 0: a time of 5000 is sent as 5001.
    SendU32(record->mc, GC_AUTH_MSG_KEEP_ALIVE, TimeGetMs() | 1);
    // Each keep-alive arms the timer for the next one. The connection id goes along so that
    // KeepAlive can recognise the session it belongs to.
    EventTimerCreate(KeepAlive, record->connId, KEEP_ALIVE_SECONDS);
}

void KeepAlive(const EventInfo* info, const void* data) {
    if (info->bytes < sizeof(EventTimerData))
        return;
    const EventTimerData* timer = static_cast<const EventTimerData*>(data);
    // A timer left from another connection does not match and arms no new one.
    if (s_session && s_session->connId == timer->param)
        SendKeepAlive(s_session);
}

// Reads the file at most once and keeps the result. Without a file, or with an empty one, the CRC
// is 0. The handle is released after the read, so the file is not held open for the rest of the
// session.
uint32_t ServerDataCrc() {
    if (!s_serverDataCrcKnown) {
        s_serverDataCrcKnown = true;
        s_serverDataCrc = 0;
        if (s_serverDataHandle) {
            uint32_t bytes = 0;
            const void* data = FileReadAll(s_serverDataHandle, &bytes);
            if (data && bytes)
                s_serverDataCrc = CrcCompute(0, data, bytes);
            FileReleaseData(s_serverDataHandle, data);
            HandleRelease(s_serverDataHandle);
            s_serverDataHandle = nullptr;
        }
    }
    return s_serverDataCrc;
}

// Takes the record out of the shared state but does not free it. It can run twice for one record,
// on disconnect and again from DestroyRecord, so the pending flag is cleared with the count and
// the count drops only once.
void CloseRecord(AuthRecord* record, bool lost) {
    if (record->flags & RECORD_FLAG_PENDING) {
        record->flags &= ~RECORD_FLAG_PENDING;
        --s_pendingCount;
    }
    if (record == s_session) {
        s_session = nullptr;
        // Must name the same handler and connection id that SendKeepAlive used to create the
        // timer.
        EventTimerDestroy(KeepAlive, record->connId);
    }
    if (record->flags & RECORD_FLAG_LOGGED_IN) {
        record->flags &= ~RECORD_FLAG_LOGGED_IN;
        // Only a lost connection forgets the ids and may ask for a new game token. A record
        // destroyed on purpose just drops its login flag.
        if (lost) {
            LogPrintf(LOG_DEBUG, "Login server connection lost");
            GcAccountClearIds();
            // A login still running ends with the loss and tries again
            // itself, counting its datacenters; a second token would start
            // a second count.
            if (!GcTransHasKind(GC_TRANS_ACCOUNT_LOGIN))
                GcPortalRequestGameToken(0);
        }
    } else {
        // Closing without a login, which includes closing after a logout, leaves this error for
        // GcAuthGetStatus.
        s_lastError = ClientErr(CLIENT_ERR_AUTH_CONNECT_FAILED, 0, 0, 425);
    }
}

// Closing comes first because it still needs the connection id and the flags. Unlinking must come
// before the delete, since the link lives inside the record.
void DestroyRecord(AuthRecord* record) {
    CloseRecord(record, false);
    if (record->mc)
        MsgConnDestroy(record->mc, false, 0);
    record->mc = nullptr;
    record->serverData.Free();
    Records().Unlink(record);
    delete record;
}

// Runs when the encryption handshake ends. A nonzero status or a missing record is reported as a
// failure through result, and no greeting is sent. Otherwise the names, the build and, if set, the
// option go out in that order.
void AuthSrvEncryptCallback(MsgResult* result, void* userData, const uint16_t* status) {
    AuthRecord* record = static_cast<AuthRecord*>(userData);
    if (!record || status[0] != 0) {
        result->error = "AuthSrvEncryptCallback";
        result->function = "Gc::AuthSrvEncryptCallback";
        result->file = "Game\\Net\\Cli\\GcAuthCmd";
        result->line = 450;
        result->success = 0;
        return;
    }
    // Small writes go out at once.
    MsgConnSetDelay(record->mc, 0);
    // Cleared as a whole before it is filled, because the structure is sent as raw bytes.
    MsgAuthGreetingNames names;
    memset(&names, 0, sizeof(names));
    names.id = GC_AUTH_MSG_GREETING_NAMES;
    EnvGetUserName(NAME_CHARS, names.userName);
    EnvGetComputerName(NAME_CHARS, names.computerName);
    // Ends the names even if one fills the whole array: of 32 characters, 31 are kept.
    names.userName[NAME_CHARS - 1] = 0;
    names.computerName[NAME_CHARS - 1] = 0;
    MsgSendBytes(record->mc, &names, sizeof(names));
    MsgAuthGreetingBuild build;
    memset(&build, 0, sizeof(build));
    build.id = GC_AUTH_MSG_GREETING_BUILD;
    build.buildId = BuildGetId();
    GcAccountGetMachineId(build.machineId);
    MsgSendBytes(record->mc, &build, sizeof(build));
    // Sends an option that GcAuthSetOption could only keep because no session was there. The reset
    // value 0 is not sent.
    if (s_option)
        SendU32(record->mc, GC_AUTH_MSG_OPTION, s_option);
    // The greeting is flushed before the send limit and the poll group are attached, so neither
    // can hold it back.
    MsgConnFlush(record->mc);
    MsgConnSetSendLimit(record->mc, SEND_WINDOW_MS, SEND_WINDOW_WRITES);
    MsgConnSetQueue(record->mc, GcGetPollGroup());
}

//============================================================================
// Message handlers
//============================================================================

AuthRecord* RecordOf(void* userData) {
    // The user data is the record that GcAuthConnProc gives to MsgConnDispatch.
    return static_cast<AuthRecord*>(userData);
}

int32_t OnKeepAlive(const void*, void*) {
    return 1;
}

// The first connection to get this message becomes the session. A later one only stores its value
// and stays counted as pending until CloseRecord takes it off.
int32_t OnSessionStart(const void* msg, void* userData) {
    AuthRecord* record = RecordOf(userData);
    if (!record)
        return 1;
    record->sessionValue = static_cast<const MsgU32*>(msg)->value;
    if (s_session)
        return 1;
    s_session = record;
    SendKeepAlive(record);
    // Tells the server which server data file is held here, with 0 for none. FinishServerData
    // handles a file that arrives.
    SendU32(record->mc, GC_AUTH_MSG_SERVER_DATA_CRC, ServerDataCrc());
    if (record->flags & RECORD_FLAG_PENDING) {
        record->flags &= ~RECORD_FLAG_PENDING;
        --s_pendingCount;
    }
    return 1;
}

int32_t OnTransValue(const void* msg, void*) {
    // Kind 27 is the server's own; this client creates none.
    GcTransFindWaiting(static_cast<const MsgU32U32*>(msg)->transId, 27);
    return 1;
}

int32_t OnTransError(const void* msg, void*) {
    const MsgAuthError* error = static_cast<const MsgAuthError*>(msg);
    // Kept even when no transaction is waiting for this id, so that GcAuthGetStatus can still
    // report it.
    s_lastError = error->err.Get();
    if (GcTrans* trans = GcTransFindWaiting(error->transId, 0))
        GcTransReply(trans, s_lastError);
    return 1;
}

int32_t OnTransText(const void* msg, void*) {
    const MsgAuthText* text = static_cast<const MsgAuthText*>(msg);
    if (GcTrans* trans = GcTransFindWaiting(text->transId, 0))
        trans->LogReceive(text->text);
    return 1;
}

// Replies for transaction kinds that only the server's own clients create.
int32_t OnUnusedReply(const void*, void*) {
    return 1;
}

int32_t OnCharacter(const void* msg, void*) {
    const MsgAuthCharacter* character = static_cast<const MsgAuthCharacter*>(msg);
    // The whole message is passed on; the last argument separates it from the second character,
    // which has the same layout.
    GcAccountOnCharacter(character->transId, static_cast<const uint8_t*>(msg), false);
    return 1;
}

int32_t OnSecondCharacter(const void* msg, void*) {
    const MsgAuthCharacter* character = static_cast<const MsgAuthCharacter*>(msg);
    GcAccountOnCharacter(character->transId, static_cast<const uint8_t*>(msg), true);
    return 1;
}

int32_t OnAddress(const void* msg, void*) {
    const MsgAuthAddress* reply = static_cast<const MsgAuthAddress*>(msg);
    if (GcTrans* trans = GcTransFindWaiting(reply->transId, 0)) {
        // The address is stored before the reply is given, as the reply hands the outcome to the
        // transaction.
        trans->SetAddress(GcAddressFromBytes(reply->address), reply->value);
        GcTransReply(trans, reply->err.Get());
    }
    return 1;
}

int32_t OnRedirect(const void* msg, void*) {
    const MsgAuthRedirect* reply = static_cast<const MsgAuthRedirect*>(msg);
    GcGameOnRedirectReply(reply->transId, reply->values, GcAddressFromBytes(reply->address), reply->last);
    return 1;
}

int32_t OnLoginReply(const void* msg, void* userData) {
    const MsgAuthLoginReply* reply = static_cast<const MsgAuthLoginReply*>(msg);
    // A login reply clears the error of an earlier attempt, which GcAuthGetStatus would otherwise
    // still report.
    s_lastError = ClientErr(0, 0, 0, 566);
    GcAccountOnLoginReply(reply->transId, static_cast<const uint8_t*>(msg));
    AuthRecord* record = RecordOf(userData);
    if (!record)
        return 1;
    // The system information is built once per process but sent once per connection, hence a once
    // flag for the first and a record flag for the second.
    if (!(record->flags & RECORD_FLAG_SYSINFO_SENT)) {
        std::call_once(s_sysInfoBuilt, [] { SystemInfoBuild(&s_sysInfo); });
        uint8_t machineId[16];
        GcAccountGetMachineId(machineId);
        const uintptr_t sysInfo[] = {GC_AUTH_MSG_SYSTEM_INFO, sizeof(s_sysInfo), reinterpret_cast<uintptr_t>(&s_sysInfo),
                                     reinterpret_cast<uintptr_t>(machineId)};
        MsgSend(record->mc, sysInfo, 4);
        record->flags |= RECORD_FLAG_SYSINFO_SENT;
    }
    // The logged-in state is looked at again when the login ends.
    record->flags |= RECORD_FLAG_LOGGED_IN;
    return 1;
}

int32_t OnConfigData(const void* msg, void*) {
    const MsgAuthConfigData* config = static_cast<const MsgAuthConfigData*>(msg);
    GcAccountOnConfigData(config->transId, config->bytes, config->data);
    return 1;
}

// Unpacks a complete transfer: 4 bytes of unpacked size, 4 bytes of CRC, then the compressed data.
// With 1008 bytes collected, 1000 go to the decompressor. The CRC covers the unpacked file, so it
// is checked after unpacking.
void FinishServerData(AuthRecord* record) {
    TFArray<uint8_t>& collected = record->serverData;
    if (!record->serverDataOverflow && collected.Count() >= 8) {
        uint32_t size = 0;
        uint32_t crc = 0;
        memcpy(&size, collected.Ptr(), 4);
        memcpy(&crc, collected.Ptr() + 4, 4);
        // The size comes from the server, so it is checked before that much memory is reserved.
        if (size <= SERVER_DATA_MAX_BYTES) {
            TFArray<uint8_t> file;
            file.SetCount(size);
            // A size of 0 has nothing to unpack, but its CRC must still match that of no bytes.
            const bool unpacked =
                !size || CmpDecompress(file.Ptr(), size, collected.Ptr() + 8, collected.Count() - 8, nullptr, 0);
            if (unpacked && CrcCompute(0, file.Ptr(), size) == crc) {
                if (size) {
                    File::CFileHandle* handle =
                        FileGetDefaultArchive()
                            ? FileOpenId(SERVER_DATA_FILE, FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr)
                            : nullptr;
                    if (handle) {
                        FileWrite(handle, file.Ptr(), size, 0);
                        HandleRelease(handle);
                    } else {
                        LogPrintf(LOG_ERROR, "GcAuth: the server data file could not be written");
                    }
                } else if (IArchive* archive = FileGetDefaultArchive()) {
                    // An accepted transfer of size 0 removes the file.
                    FileDeleteId(archive, SERVER_DATA_FILE);
                }
                // Kept so that the next session start can report this CRC without reading the file
                // again.
                s_serverDataCrc = crc;
                s_serverDataCrcKnown = true;
            } else {
                LogPrintf(LOG_ERROR, "GcAuth: a server data file of %u bytes was refused", size);
            }
        } else {
            LogPrintf(LOG_ERROR, "GcAuth: a server data file of %u bytes is too large", size);
        }
    } else if (record->serverDataOverflow) {
        LogPrintf(LOG_ERROR, "GcAuth: a server data transfer over %u bytes was dropped", SERVER_DATA_MAX_COLLECT);
    }
    // Posted after a refused or dropped transfer too, so it says that the transfer ended, not that
    // the file changed.
    GcPostEvent(GC_API_EVENT_SERVER_DATA, nullptr, 0);
    collected.Free();
    record->serverDataOverflow = false;
}

// Collects the chunks of one transfer in the record; a chunk of 0 bytes ends it. The state is per
// connection, so transfers on two connections do not mix.
int32_t OnServerData(const void* msg, void* userData) {
    const MsgAuthServerData* chunk = static_cast<const MsgAuthServerData*>(msg);
    AuthRecord* record = RecordOf(userData);
    if (!record)
        return 1;
    if (!chunk->bytes) {
        FinishServerData(record);
        return 1;
    }
    if (record->serverDataOverflow)
        return 1;
    // Compares with the room left instead of adding, so a huge chunk size cannot wrap around. The
    // collected count never exceeds the limit of 8 + 2 * 32768 = 65544: with 65000 collected, a
    // chunk of 544 fits and one of 545 does not.
    if (chunk->bytes > SERVER_DATA_MAX_COLLECT - record->serverData.Count()) {
        record->serverDataOverflow = true;
        record->serverData.Free();
        return 1;
    }
    record->serverData.AddArray(chunk->data, chunk->bytes);
    return 1;
}

int32_t OnFeatures(const void* msg, void*) {
    const MsgAuthFeatures* features = static_cast<const MsgAuthFeatures*>(msg);
    // The message counts in units of two bytes, so 3 units are passed on as 6 bytes.
    GcAccountOnFeatures(features->transId, features->units * 2, features->data);
    return 1;
}

int32_t OnFinished(const void* msg, void*) {
    const MsgAuthFinished* finished = static_cast<const MsgAuthFinished*>(msg);
    GcAccountOnLoginFinished(finished->transId, finished->values[0], finished->values[1], finished->err.Get());
    return 1;
}

int32_t OnShardClear(const void*, void*) {
    // Clears only the working table; the published one stays readable until the next publish.
    memset(s_shardWorking, 0, sizeof(s_shardWorking));
    return 1;
}

int32_t OnShardPublish(const void*, void*) {
    memcpy(s_shardPublished, s_shardWorking, sizeof(s_shardPublished));
    return 1;
}

int32_t OnShardEntry(const void* msg, void*) {
    const MsgAuthShardEntry* entry = static_cast<const MsgAuthShardEntry*>(msg);
    // The index comes from the server: one beyond the table is dropped.
    if (entry->index >= SHARD_ENTRIES) {
        LogPrintf(LOG_ERROR, "GcAuth: shard entry %u is beyond the table", entry->index);
        return 1;
    }
    ShardEntry& slot = s_shardWorking[entry->index];
    slot.total = entry->total;
    slot.current = entry->current;
    slot.average = entry->average;
    slot.minimum = entry->minimum;
    slot.maximum = entry->maximum;
    LogPrintf(LOG_PERF, "Shard %d: %d total members; concurrency cur %d/avg %d/min %d/max %d", entry->index,
              entry->total, entry->current, entry->average, entry->minimum, entry->maximum);
    return 1;
}


}  // namespace

//============================================================================
// Interfaces
//============================================================================

int32_t GcAuthOnMessage(const void* msg, void* userData) {
    uint32_t id = 0;
    // The id is the first four bytes of each message, and the case values below must match the
    // registered message table. Each handler returns 1, so a message that changes nothing still
    // counts as handled.
    memcpy(&id, msg, sizeof(id));
    switch (id) {
        case 0:
            return OnKeepAlive(msg, userData);
        case 1:
            return OnSessionStart(msg, userData);
        case 2:
            return OnTransValue(msg, userData);
        case 3:
            return OnTransError(msg, userData);
        case 4:
            return OnTransText(msg, userData);
        case 7:
            return OnCharacter(msg, userData);
        case 8:
            return OnAddress(msg, userData);
        case 9:
            return OnRedirect(msg, userData);
        case 17:
            return OnLoginReply(msg, userData);
        case 22:
            return OnConfigData(msg, userData);
        case 23:
            return OnServerData(msg, userData);
        case 24:
            return OnFeatures(msg, userData);
        case 27:
            return OnFinished(msg, userData);
        case 30:
            return OnShardClear(msg, userData);
        case 31:
            return OnShardPublish(msg, userData);
        case 32:
            return OnShardEntry(msg, userData);
        case 40:
            return OnSecondCharacter(msg, userData);
        default:
            // 5, 14, 26, 37, 39: replies for transaction kinds that only the
            // server's other clients create.
            return OnUnusedReply(msg, userData);
    }
}

// Follows one socket through its life. The record travels in handlerData: set on connect, used by
// the later codes and nulled when the socket is destroyed. The result is 1 only for an accepted
// connection or data that were dispatched.
int32_t GcAuthConnProc(uint32_t code, IoSocket* socket, uint32_t bytes, const void* data, void** handlerData) {
    AuthRecord* record = static_cast<AuthRecord*>(*handlerData);
    switch (code) {
        case GC_PROC_CONNECT_FAILED:
            s_lastError = ClientErr(CLIENT_ERR_AUTH_CONNECT_FAILED, 0, 0, 1051);
            return 0;
        case GC_PROC_CONNECTED: {
            // Connections that complete once a session exists are turned away. Several may still
            // be pending side by side until one of them becomes the session.
            if (s_session || !socket || bytes != sizeof(GcConnectEvent))
                return 0;
            const GcConnectEvent* event = static_cast<const GcConnectEvent*>(data);
            uint32_t paramBytes = 0;
            const MsgKeyParams* params = MsgKeyParamsGet(&paramBytes);
            record = new AuthRecord;
            record->connId = event->connId;
            record->socket = socket;
            Records().InsertTail(record);
            *handlerData = record;
            record->mc = MsgConnCreateClient(socket, MSG_PROTOCOL_AUTH, AuthSrvEncryptCallback, paramBytes, params,
                                             sizeof(event->random), event->random);
            // The record is already in the list and in handlerData, so the destroy code or
            // GcAuthReset can still free it. It is not counted as pending yet.
            if (!record->mc)
                return 0;
            record->flags |= RECORD_FLAG_PENDING;
            ++s_pendingCount;
            return 1;
        }
        case GC_PROC_DISCONNECTED:
            // The record is closed but not deleted here; handlerData still points to it until
            // GC_PROC_DESTROYED.
            if (record)
                CloseRecord(record, true);
            return 0;
        case GC_PROC_DESTROYED:
            if (record)
                DestroyRecord(record);
            *handlerData = nullptr;
            return 0;
        case GC_PROC_DATA: {
            if (!record || !record->mc)
                return 0;
            MsgResult result{};
            // The last argument reaches the message handlers as their user data.
            MsgConnDispatch(&result, record->mc, data, bytes, record);
            if (!result.IsSuccess()) {
                LogPrintf(LOG_ERROR, "GcAuth: %s (message %d)", result.error ? result.error : "dispatch failed",
                          result.msgId);
                // Data that cannot be dispatched end the session like a lost connection, including
                // the request for a new token.
                CloseRecord(record, true);
                return 0;
            }
            return 1;
        }
        default:
            DEFAULT_FATAL(code);
            return 0;
    }
}

// Answers in order of rank: a running session, then a pending handshake, then a connection being
// made, then the last error, then the connection layer's own error. connId is 0 unless a session
// is there.
ClientErrInfo GcAuthGetStatus(uint32_t* connId) {
    if (s_session) {
        *connId = s_session->connId;
        return ClientErr(0, 0, 0, 1101);
    }
    *connId = 0;
    if (s_pendingCount)
        return ClientErr(CLIENT_ERR_PENDING, 0, 0, 1110);
    // A connection being made again outranks the error of an earlier one.
    const ClientErrInfo layer = GcConnGetStatus();
    if (layer.error == CLIENT_ERR_PENDING)
        return layer;
    if (s_lastError.error)
        return s_lastError;
    // An error of 0 means that a session exists, so the layer must have a real error when this
    // point is reached.
    ASSERTMSG(layer.error, "errInfo.error");
    return layer;
}

bool GcAuthIsLoggedIn() {
    return s_session && (s_session->flags & RECORD_FLAG_LOGGED_IN);
}

void GcAuthLogout(uint32_t value) {
    if (!s_session)
        return;
    SendU32(s_session->mc, GC_AUTH_MSG_LOGOUT, value);
    // Cleared at once, without waiting for an answer. The connection stays open, and losing it
    // later no longer counts as a lost login in CloseRecord.
    s_session->flags &= ~RECORD_FLAG_LOGGED_IN;
}

// Forgets the login on this side only; unlike GcAuthLogout, it sends nothing.
void GcAuthDropLogin() {
    if (s_session)
        s_session->flags &= ~RECORD_FLAG_LOGGED_IN;
}

void GcAuthSetOption(uint32_t option) {
    if (option >= AUTH_OPTIONS || option == s_option)
        return;
    // Kept even without a session; the greeting of the next connection then sends it.
    s_option = option;
    if (s_session)
        SendU32(s_session->mc, GC_AUTH_MSG_OPTION, option);
}

// Returns null when the flag was sent, otherwise a pointer to the status that prevented it. The
// caller must not free it, and it holds only until the next failing call.
const ClientErrInfo* GcAuthSendFlag(uint8_t value) {
    uint32_t connId = 0;
    const ClientErrInfo status = GcAuthGetStatus(&connId);
    if (status.error || !s_session) {
        s_flagStatus = status;
        return &s_flagStatus;
    }
    SendU32(s_session->mc, GC_AUTH_MSG_FLAG, value);
    return nullptr;
}

MsgConn* GcAuthGetConn() {
    return s_session ? s_session->mc : nullptr;
}

void GcAuthRegister() {
    GcMsgRegisterAuth();
    // Opened only while the CRC is unknown. Without a default archive there is no handle, and
    // ServerDataCrc settles on 0.
    if (!s_serverDataHandle && !s_serverDataCrcKnown && FileGetDefaultArchive())
        s_serverDataHandle = FileOpenId(SERVER_DATA_FILE, FILE_OPEN_READ, nullptr);
}

void GcAuthUnregister() {
    // Still open only if no session start has asked for the CRC.
    if (s_serverDataHandle) {
        HandleRelease(s_serverDataHandle);
        s_serverDataHandle = nullptr;
    }
}

void GcAuthReset() {
    // DestroyRecord unlinks the head each time, which ends the loop.
    while (AuthRecord* record = Records().Head())
        DestroyRecord(record);
    s_session = nullptr;
    s_pendingCount = 0;
    // Reset after the loop, because closing the records writes this error.
    s_lastError = ClientErr(0, 0, 0, 0);
    s_option = 0;
    // Lets the next GcAuthRegister open the file again.
    s_serverDataCrcKnown = false;
    s_serverDataCrc = 0;
}

// Reads the published table; an index beyond it, such as 1024, answers with entry 0. The average
// comes last in the output, after minimum and maximum.
void GcAuthGetShard(uint32_t index, uint32_t out[5]) {
    const ShardEntry& entry = s_shardPublished[index < SHARD_ENTRIES ? index : 0];
    out[0] = entry.total;
    out[1] = entry.current;
    out[2] = entry.minimum;
    out[3] = entry.maximum;
    out[4] = entry.average;
}
