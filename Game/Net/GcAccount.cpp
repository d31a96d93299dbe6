// Account login, the account's configuration data, character delete and
// select, the account state, and the two local records (the datacenter and
// the machine record) kept in the local archive.

#include "Core/Basics/Hash.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/SharedFile.h"
#include "Core/Platform/Common/Time.h"
#include "Game/Net/GcApi.h"
#include "Game/Net/GcInternal.h"
#include "Game/Net/GcMsgs.h"
#include "Game/Net/GcPortal.h"
#include "Game/Net/GcRandom.h"
#include "Game/Net/GcTrans.h"
#include "Game/Param/Param.h"
#include "Services/File3/File.h"
#include "Services/File3/FileArchive.h"
#include "Services/Msg/MsgPack.h"

#include <bit>
#include <cstring>

using namespace Gc;

namespace {

// SetAlias and GcApiGetAccountAlias XOR each alias word with this same value, so s_alias does not
// hold the alias as plain text. Changing it on one side breaks the round trip.
constexpr uint32_t ALIAS_MASK = 0x5A3C96E1u;
// The alias buffer's size in bytes must be a multiple of four. Both alias functions copy between a
// wchar array and this many words, and a remainder would be lost in the division.
constexpr uint32_t ALIAS_WORDS = GC_ACCOUNT_ALIAS_CHARS * sizeof(wchar) / sizeof(uint32_t);
constexpr uint32_t CONFIG_CHUNK_BYTES = 512;
constexpr FileId LOCAL_RECORDS_FILE = 2;
constexpr uint32_t MACHINE_RECORD_STREAM = 1;
constexpr uint32_t DATACENTER_RECORD_STREAM = 2;
// One second short of a day. An address stored 86399 seconds ago is still used, one stored 86400
// seconds ago is cleared.
constexpr uint32_t DATACENTER_ADDRESS_SECONDS = 86399;
// Once a record's generation is above this, its id survives a change of computer name. A new
// record gets generation 1, two renames make it 2 and then 3, and from 3 on the id stays.
constexpr uint32_t MACHINE_RECORD_KEEP_GENERATION = 2;

// One entry of the account's feature table, copied byte for byte out of the messages, so field
// order and size must match what arrives. Lookups go by key, and rest is carried along unread.
struct Feature {
    uint16_t key;
    uint16_t value;
    uint8_t rest[12];
};
static_assert(sizeof(Feature) == 16, "feature entries are 16 bytes");
// Both messages carry at most the table's whole length.
static_assert(sizeof(MsgAuthLoginReply::features) == GC_ACCOUNT_FEATURES * sizeof(Feature));
static_assert(sizeof(MsgAuthFeatures::data) == GC_ACCOUNT_FEATURES * sizeof(Feature));

// Written to the local archive as raw bytes. ReadStream accepts an exact size match only, so a
// change of size makes existing records unreadable, while a reordering at the same size would go
// unnoticed.
struct DatacenterRecord {
    uint32_t datacenter;
    NetAddress address;
    uint32_t seconds;
};
static_assert(sizeof(DatacenterRecord) == 36, "the datacenter record is 36 bytes");

// The machine id together with the hash of the computer name it was made under. ReadMachineRecord
// compares the hash to decide whether the id still belongs to this computer.
struct MachineRecord {
    uint8_t machineId[16];
    uint32_t generation;
    uint32_t nameHash;
};
static_assert(sizeof(MachineRecord) == 24, "the machine record is 24 bytes");

// Account state.
uint32_t s_alias[ALIAS_WORDS];
// A name here when a login transaction is constructed makes that login a relogin. Sending a login
// or a select empties it, a successful login fills it again, and deleting the character of that
// name clears it.
wchar s_lastCharacterName[GC_CHAR_NAME_CHARS];
uint8_t s_characterId[16];
uint8_t s_accountId[16];
uint32_t s_valueC;
uint32_t s_valueE;
uint32_t s_valueF;
// Replaced as a whole by a successful login or by GcAccountOnFeatures, so nothing should keep a
// pointer to an entry.
TFArray<Feature> s_features;
uint8_t s_configData[GC_CONFIG_DATA_BYTES];
uint32_t s_configDataBytes;
// Doubles as the state of s_configData. Success means the local copy counts as stored, pending
// means that a login's data or the send hook's result is awaited, and any other value is the error
// of the last store.
uint16_t s_configDataError = CLIENT_ERR_SUCCESS;
GcConfigDataSendHook s_configHook;
// Found by name, with one record per name as long as entries come in through FindOrAddCharacter.
// Deleted characters stay in the list with a changed state.
TFArray<GcCharacterRecord> s_characters;
TFArray<GcCharacterRecord> s_secondList;
GcServerData s_serverData;
bool s_hasServerData = false;

// Local records.
bool s_datacenterRead;
// Set once s_datacenter holds a datacenter number in range. The address inside may still be
// cleared, because it expires separately from the number.
bool s_datacenterValid;
DatacenterRecord s_datacenter;
// Set before the read is tried, so a failure is not repeated on each request for the id.
bool s_machineRead;
uint8_t s_machineId[16];

// Stores the alias masked. A null alias is stored as masked zeros, which GcApiGetAccountAlias
// turns back into an empty string.
void SetAlias(const wchar* alias) {
    wchar plain[GC_ACCOUNT_ALIAS_CHARS] = {};
    if (alias)
        StrCopy(plain, alias, GC_ACCOUNT_ALIAS_CHARS);
    uint32_t words[ALIAS_WORDS];
    memcpy(words, plain, sizeof(words));
    for (uint32_t i = 0; i < ALIAS_WORDS; ++i)
        s_alias[i] = words[i] ^ ALIAS_MASK;
    // Both stack copies hold the plain alias and must be wiped before returning, or the masking of
    // s_alias would gain little.
    MemWipe(plain, sizeof(plain));
    MemWipe(words, sizeof(words));
}

// The result points into the list's own storage, or is null if the name is absent. Use it before
// anything adds to or empties the list.
GcCharacterRecord* FindCharacter(TFArray<GcCharacterRecord>& list, const wchar* name) {
    for (uint32_t i = 0; i < list.Count(); ++i) {
        if (!StrCmp(list[i].name, name, GC_CHAR_NAME_CHARS))
            return &list[i];
    }
    return nullptr;
}

GcCharacterRecord* FindOrAddCharacter(TFArray<GcCharacterRecord>& list, const wchar* name) {
    if (GcCharacterRecord* found = FindCharacter(list, name))
        return found;
    // A new record starts zeroed, so its state, id and data are defined even if the caller sets
    // just one field, as the delete transaction does.
    GcCharacterRecord record;
    memset(&record, 0, sizeof(record));
    StrCopy(record.name, name, GC_CHAR_NAME_CHARS);
    list.Add(record);
    // The address is taken from the list after the add, since the local record goes away on
    // return.
    return &list[list.Count() - 1];
}

// Overwrites all but the name. Resetting the state to 0 also brings back a record that was marked
// deleted, once the server sends that character again.
void StoreCharacter(GcCharacterRecord* record, const MsgAuthCharacter* msg) {
    record->state = 0;
    // The length comes from the message and is cut to the size of the record's buffer, so the copy
    // below stays in bounds.
    record->dataBytes = msg->dataBytes <= GC_CHARACTER_DATA_BYTES ? msg->dataBytes : GC_CHARACTER_DATA_BYTES;
    memcpy(record->id, msg->characterId, 16);
    record->value = msg->value;
    // Clearing first keeps the tail of longer, earlier data from showing behind shorter new data.
    memset(record->data, 0, sizeof(record->data));
    memcpy(record->data, msg->data, record->dataBytes);
}

// The whole array is zeroed first because callers copy and post complete arrays, not just the
// characters up to the terminator. Null gives an empty name. The source must not be the
// destination itself, as it would be erased before the copy.
void CopyName(wchar dst[GC_CHAR_NAME_CHARS], const wchar* name) {
    memset(dst, 0, GC_CHAR_NAME_CHARS * sizeof(wchar));
    if (name)
        StrCopy(dst, name, GC_CHAR_NAME_CHARS);
}

uint32_t Seconds() {
    return TimeFileTimeToSeconds(TimeGetFileTime());
}

//============================================================================
// Local records
//============================================================================

bool ReadStream(uint32_t stream, void* out, uint32_t bytes) {
    // Copies a stream out only if its size is exactly the expected one. On a failure the output is
    // left untouched, so callers must check the result before they use it.
    IArchive* archive = FileGetDefaultArchive();
    if (!archive)
        return false;
    File::CFileHandle* handle =
        FileOpenStream(archive, LOCAL_RECORDS_FILE, stream, FILE_OPEN_READ, nullptr, nullptr, nullptr, nullptr);
    if (!handle)
        return false;
    bool ok = false;
    uint32_t size = 0;
    const void* data = FileReadAll(handle, &size);
    if (data && size == bytes) {
        memcpy(out, data, bytes);
        ok = true;
    }
    // Runs after a failed or wrongly sized read too. The data must be copied out before this, as
    // the buffer is given back here.
    FileReleaseData(handle, data);
    HandleRelease(handle);
    return ok;
}

// Failure is not reported to the caller. The value in memory stays in use for this run, and the
// next run finds whatever the stream held before.
void WriteStream(uint32_t stream, const void* data, uint32_t bytes) {
    IArchive* archive = FileGetDefaultArchive();
    if (!archive)
        return;
    File::CFileHandle* handle = FileOpenStream(archive, LOCAL_RECORDS_FILE, stream, FILE_OPEN_READ | FILE_OPEN_WRITE,
                                               nullptr, nullptr, nullptr, nullptr);
    if (!handle) {
        LogPrintf(LOG_ERROR, "GcApi: local record %u could not be written", stream);
        return;
    }
    FileWrite(handle, data, bytes, 0);
    HandleRelease(handle);
}

void ReadDatacenterRecord() {
    if (s_datacenterRead)
        return;
    // Marked as read before the attempt, so a missing or rejected record costs one file access and
    // not one for each login.
    s_datacenterRead = true;
    DatacenterRecord record;
    if (!ReadStream(DATACENTER_RECORD_STREAM, &record, sizeof(record)))
        return;
    // Usable numbers run from 1 to GC_DATACENTERS - 1. Zero is rejected here just as in the
    // login's choice.
    if (record.datacenter < 1 || record.datacenter >= GC_DATACENTERS)
        return;
    const uint32_t now = Seconds();
    // Only the address expires, the datacenter number stays useful. The subtraction is unsigned,
    // so a record from the future also counts as old: now 1000 and stored 1010 give 4294967286,
    // far above the limit.
    if (now - record.seconds > DATACENTER_ADDRESS_SECONDS)
        AddressClear(&record.address);
    s_datacenter = record;
    s_datacenterValid = true;
}

void StoreDatacenterRecord(const GcDatacenterChoice& current) {
    // An unchanged choice is not written again, so its time stamp keeps the first write's value.
    // After a day the read clears the address, the comparison then fails, and the record is
    // written with a fresh time.
    if (s_datacenterValid && s_datacenter.datacenter == current.datacenter &&
        !memcmp(&s_datacenter.address, &current.address, sizeof(NetAddress)))
        return;
    DatacenterRecord record;
    memset(&record, 0, sizeof(record));
    record.datacenter = current.datacenter;
    record.address = current.address;
    record.seconds = Seconds();
    s_datacenter = record;
    s_datacenterValid = true;
    WriteStream(DATACENTER_RECORD_STREAM, &record, sizeof(record));
}

uint32_t ComputerNameHash() {
    wchar name[32];
    EnvGetComputerName(32, name);
    return StrHashI(name);
}

// Settles s_machineId once per run: the stored id if the computer name still matches or the
// generation is high enough, otherwise a new one that is written back.
void ReadMachineRecord() {
    if (s_machineRead)
        return;
    s_machineRead = true;
    const uint32_t hash = ComputerNameHash();
    MachineRecord record;
    uint32_t generation = 0;
    if (ReadStream(MACHINE_RECORD_STREAM, &record, sizeof(record))) {
        if (record.nameHash == hash || record.generation > MACHINE_RECORD_KEEP_GENERATION) {
            memcpy(s_machineId, record.machineId, 16);
            return;
        }
        // Carried over from the rejected record so that the count goes on. Without a readable
        // record it stays 0 and the new record gets 1.
        generation = record.generation;
    }
    Guid guid;
    if (!GuidCreate(&guid)) {
        // Without a GUID the id is all zero for the rest of the run. Nothing is written, so an
        // existing record is kept and the next run tries again.
        memset(s_machineId, 0, sizeof(s_machineId));
        return;
    }
    memcpy(s_machineId, &guid, 16);
    memcpy(record.machineId, s_machineId, 16);
    record.generation = generation + 1;
    record.nameHash = hash;
    WriteStream(MACHINE_RECORD_STREAM, &record, sizeof(record));
}

//============================================================================
// Transactions
//============================================================================

class GcTransAccountLogin final : public GcTrans {
public:
    // Copies everything it needs, so the caller's buffers may go away after construction. The last
    // character name must be taken here, because Send clears the shared one.
    GcTransAccountLogin(const uint8_t userId[16], const uint8_t token[16], const wchar* alias, uint32_t bits)
        : GcTrans(GC_TRANS_ACCOUNT_LOGIN | GC_TRANS_FLAG_ANY, GC_PROTOCOL_AUTH), m_datacenterBits(bits) {
        memset(&m_result, 0, sizeof(m_result));
        memcpy(m_userId, userId, 16);
        memcpy(m_token, token, 16);
        if (alias)
            StrCopy(m_result.alias, alias, GC_ACCOUNT_ALIAS_CHARS);
        CopyName(m_name, s_lastCharacterName);
        // A relogin posts no login event, and its failure logs the account out where a first login
        // may try another datacenter.
        m_relogin = m_name[0] ? 1 : 0;
    }
    ~GcTransAccountLogin() override {
        MemWipe(m_token, sizeof(m_token));
        MemWipe(m_result.alias, sizeof(m_result.alias));
    }

    // Picks the datacenter before anything is sent: the current auth connection's, else the local
    // record's, else a random one that has not been tried. It returns 1 on failure as well and
    // leaves the error in m_errInfo.
    int Start() override {
        GcDatacenterChoice choice;
        memset(&choice, 0, sizeof(choice));
        choice.datacenter = GC_DATACENTER_NONE;
        bool found = GcConnGetCurrentAuth(&choice);
        if (!found) {
            ReadDatacenterRecord();
            if (s_datacenterValid) {
                choice.datacenter = s_datacenter.datacenter;
                choice.address = s_datacenter.address;
                found = true;
            }
        }
        uint32_t proposed = found ? choice.datacenter : GC_DATACENTER_NONE;
        // Bit n of m_datacenterBits means datacenter n has been tried. The range tests come first
        // so that the shift count is valid.
        if (proposed >= GC_DATACENTERS || proposed < 1 || (m_datacenterBits & (1u << proposed))) {
            const uint32_t tried = static_cast<uint32_t>(std::popcount(m_datacenterBits & 0xEu));
            ASSERTMSG(tried < GC_DATACENTERS - 1, "MathBitCount(m_datacenterBits) < DATACENTERS - 1");
            // The loop below ends only if an untried datacenter is left, which this check ensures.
            // The mask 0xE counts bits 1 to 3 and ignores bit 0, as 0 is no candidate: bits 0x6
            // count as two tried.
            if (tried >= GC_DATACENTERS - 1) {
                m_errInfo = ClientErr(CLIENT_ERR_AUTH_CONNECT_FAILED, CLIENT_PRODUCT_GC, 5, 490);
                return 1;
            }
            // Draws until a number fits. With bits 0x6 the draws 0, 1 and 2 are thrown away.
            do {
                proposed = RandNext(GcRand()) % GC_DATACENTERS;
            } while (proposed < 1 || (m_datacenterBits & (1u << proposed)));
        }
        m_datacenterBits |= 1u << proposed;
        m_datacenter = proposed;
        // The address belongs to the datacenter it came with, so it must not be used for a
        // different one.
        if (choice.datacenter != proposed) {
            choice.datacenter = proposed;
            AddressClear(&choice.address);
        }
        GcConnSetDatacenter(choice);
        return 1;
    }

    // Besides sending, this drops the previous account's state, even without a connection. It has
    // to happen before the replies come in, since they refill the character list and the
    // configuration data while the transaction waits.
    void Send() override {
        if (MsgConn* mc = GcAuthGetConn()) {
            const uintptr_t msg[] = {GC_AUTH_MSG_LOGIN, m_transId, reinterpret_cast<uintptr_t>(m_userId),
                                     reinterpret_cast<uintptr_t>(m_token), reinterpret_cast<uintptr_t>(m_name)};
            MsgSend(mc, msg, 5);
        }
        memset(s_lastCharacterName, 0, sizeof(s_lastCharacterName));
        memset(s_characterId, 0, sizeof(s_characterId));
        memset(s_accountId, 0, sizeof(s_accountId));
        s_features.SetCount(0);
        s_characters.SetCount(0);
        // From here until the data arrive, GcApiSetConfigData refuses to store, so old local data
        // cannot overwrite the account's.
        s_configDataError = CLIENT_ERR_PENDING;
        if (!m_relogin)
            m_type |= GC_TRANS_FLAG_STATUS_REFRESH;
    }

    // Writes the same valueF as the login reply does, so whichever of the two comes later is the
    // one that Complete publishes.
    void SetAddress(const NetAddress& address, uint32_t value) override {
        m_result.address = address;
        m_result.valueF = value;
    }

    // Publishes the collected result on success. A canceled login or a failed relogin logs out of
    // both auth and portal. Another failure of a first login either starts a new attempt or is
    // reported through the event.
    void Complete() override {
        m_result.errInfo = m_errInfo;
        if (m_errInfo.error == CLIENT_ERR_SUCCESS) {
            memcpy(s_accountId, m_result.accountId, 16);
            memcpy(s_characterId, m_result.characterId, 16);
            s_valueC = m_result.valueC;
            s_valueE = m_result.valueE;
            s_valueF = m_result.valueF;
            // Replaces the table with the one from the login reply, which was held in the
            // transaction until the login was known to have succeeded.
            s_features.SetCount(0);
            s_features.AddArray(m_features.Ptr(), m_features.Count());
            SetAlias(m_result.alias);
            memset(m_result.reserved, 0, sizeof(m_result.reserved));
            // A relogin gets back the name that Send cleared. A first login takes the first
            // character received, or leaves the name empty if there is none.
            if (m_name[0])
                CopyName(s_lastCharacterName, m_name);
            else if (s_characters.Count())
                CopyName(s_lastCharacterName, s_characters[0].name);
            GcDatacenterChoice current;
            // With the archive shared, the datacenter is not recorded.
            if (GcConnGetCurrentAuth(&current) && !ParamGetFlag(PARAM_FLAG_SHARE_ARCHIVE))
                StoreDatacenterRecord(current);
        } else if (m_errInfo.error == CLIENT_ERR_CANCELED || m_relogin) {
            GcAuthLogout(0);
            GcPortalLogout();
        } else {
            // The login reply (17) marked the session; the login's error
            // takes that back.
            GcAuthDropLogin();
            if (m_errInfo.error != CLIENT_ERR_TIMEOUT &&
                std::popcount(m_datacenterBits & 0xEu) < static_cast<int>(GC_DATACENTERS - 1)) {
                // A server that does not answer is told at once, as a silent
                // portal is; other failures try another datacenter.
                m_type &= ~GC_TRANS_FLAG_STATUS_REFRESH;
                // Passes on the datacenters tried so far and returns without an event, so the
                // failure of this one attempt is not posted.
                GcPortalRequestGameToken(m_datacenterBits);
                return;
            }
        }
        CopyName(m_result.characterName, s_lastCharacterName);
        if (!m_relogin)
            GcPostEvent(GC_API_EVENT_ACCOUNT_LOGIN, &m_result, sizeof(m_result));
    }

    // Fills only the transaction's own copies. The shared state changes in Complete, so a login
    // that fails after this reply leaves no ids behind.
    void OnLoginReply(const MsgAuthLoginReply* msg) {
        memcpy(m_result.accountId, msg->accountId, 16);
        memcpy(m_result.characterId, msg->characterId, 16);
        m_result.valueC = msg->valueC;
        m_result.valueD = msg->valueD;
        m_result.valueE = msg->valueE;
        m_result.valueF = msg->valueF;
        memcpy(m_result.blockG, msg->blockG, 32);
        memcpy(m_result.blockI, msg->blockI, 32);
        memset(m_result.reserved, 0, sizeof(m_result.reserved));
        // The count is in units of two bytes. For example 20 units are 40 bytes, which hold two
        // 16-byte entries; the last 8 bytes are ignored. The clamp below keeps the copy inside the
        // message's array.
        uint32_t bytes = msg->featureUnits * 2;
        if (bytes > sizeof(msg->features))
            bytes = sizeof(msg->features);
        const uint32_t count = bytes / sizeof(Feature);
        m_features.SetCount(count);
        if (count)
            memcpy(m_features.Ptr(), msg->features, count * sizeof(Feature));
    }

    void OnFinished(uint32_t value1, uint32_t value2) {
        m_result.finished[0] = value1;
        m_result.finished[1] = value2;
    }

private:
    uint32_t m_relogin = 0;
    uint32_t m_datacenter = GC_DATACENTER_NONE;
    uint32_t m_datacenterBits;
    GcLoginResult m_result;
    uint8_t m_userId[16];
    uint8_t m_token[16];
    wchar m_name[GC_CHAR_NAME_CHARS];
    TFArray<Feature> m_features;
};

class GcTransAccountSetConfigData final : public GcTrans {
public:
    // Takes a private copy, so s_configData may change while this waits. The size is not checked
    // here; GcApiSetConfigData has done that.
    GcTransAccountSetConfigData(uint32_t bytes, const void* data)
        : GcTrans(GC_TRANS_ACCOUNT_SET_CONFIG_DATA | GC_TRANS_FLAG_ANY, GC_PROTOCOL_AUTH), m_bytes(bytes) {
        if (bytes)
            memcpy(m_configData, data, bytes);
    }

    // Announces the total size first and then sends the data in chunks, all under the same
    // transaction id.
    void Send() override {
        MsgConn* mc = GcAuthGetConn();
        if (!mc)
            return;
        const uintptr_t start[] = {GC_AUTH_MSG_CONFIG_START, m_transId, m_bytes};
        MsgSend(mc, start, 3);
        uint32_t sent = 0;
        // The body runs at least once, so empty data still send one empty chunk. 1100 bytes go out
        // as 512, 512 and 76.
        do {
            const uint32_t chunk = m_bytes - sent < CONFIG_CHUNK_BYTES ? m_bytes - sent : CONFIG_CHUNK_BYTES;
            const uintptr_t msg[] = {GC_AUTH_MSG_CONFIG_CHUNK, m_transId, chunk,
                                     reinterpret_cast<uintptr_t>(m_configData + sent)};
            MsgSend(mc, msg, 4);
            sent += chunk;
        } while (sent < m_bytes);
    }

    void Complete() override {
        // An error recorded here switches off the shortcut in GcApiSetConfigData, so storing the
        // same bytes again really sends them.
        s_configDataError = m_errInfo.error;
        GcPostEvent(GC_API_EVENT_CONFIG_DATA_STORED, &m_errInfo, sizeof(m_errInfo));
    }

private:
    uint32_t m_bytes;
    uint8_t m_configData[GC_CONFIG_DATA_BYTES];
};

class GcTransCharacterDelete final : public GcTrans {
public:
    explicit GcTransCharacterDelete(const wchar* name)
        : GcTrans(GC_TRANS_CHARACTER_DELETE | GC_TRANS_FLAG_ANY, GC_PROTOCOL_AUTH) {
        CopyName(m_name, name);
    }

    void Send() override {
        if (MsgConn* mc = GcAuthGetConn()) {
            const uintptr_t msg[] = {GC_AUTH_MSG_CHARACTER_DELETE, m_transId, reinterpret_cast<uintptr_t>(m_name)};
            MsgSend(mc, msg, 3);
        }
        // The remembered name is dropped as soon as the request goes out, and it does not come
        // back if the delete fails.
        if (!StrCmp(m_name, s_lastCharacterName, GC_CHAR_NAME_CHARS)) {
            memset(s_lastCharacterName, 0, sizeof(s_lastCharacterName));
            memset(s_characterId, 0, sizeof(s_characterId));
        }
    }

    void Complete() override {
        GcDeleteResult result;
        memset(&result, 0, sizeof(result));
        result.errInfo = m_errInfo;
        memcpy(result.name, m_name, sizeof(m_name));
        // The record is marked and not removed, so the indexes used by GcApiGetCharacterInfo do
        // not shift. A name not in the list gets a new record carrying just this state.
        if (m_errInfo.error == CLIENT_ERR_SUCCESS)
            FindOrAddCharacter(s_characters, m_name)->state = GC_CHARACTER_STATE_DELETED;
        GcPostEvent(GC_API_EVENT_CHARACTER_DELETE, &result, sizeof(result));
    }

private:
    wchar m_name[GC_CHAR_NAME_CHARS];
};

class GcTransCharacterSelect final : public GcTrans {
public:
    explicit GcTransCharacterSelect(const wchar* name)
        : GcTrans(GC_TRANS_CHARACTER_SELECT | GC_TRANS_FLAG_ANY, GC_PROTOCOL_AUTH) {
        memset(&m_result, 0, sizeof(m_result));
        CopyName(m_result.name, name);
    }

    void Send() override {
        if (MsgConn* mc = GcAuthGetConn()) {
            const uintptr_t msg[] = {GC_AUTH_MSG_CHARACTER_SELECT, m_transId,
                                     reinterpret_cast<uintptr_t>(m_result.name)};
            MsgSend(mc, msg, 3);
        }
        // Success restores the id but not the name. The name stays empty until
        // GcAccountSetLastCharacterName or a successful login sets it, and a login created before
        // that counts as a first login.
        memset(s_lastCharacterName, 0, sizeof(s_lastCharacterName));
        memset(s_characterId, 0, sizeof(s_characterId));
    }

    void SetAddress(const NetAddress& address, uint32_t value) override {
        m_result.address = address;
        m_result.value = value;
    }

    void Complete() override {
        m_result.errInfo = m_errInfo;
        if (m_errInfo.error == CLIENT_ERR_SUCCESS)
            memcpy(s_characterId, m_result.characterId, 16);
        GcPostEvent(GC_API_EVENT_CHARACTER_SELECT, &m_result, sizeof(m_result));
    }

    // The same message answers a login and a select. Here only the character id matters, and it is
    // held back until Complete sees success.
    void OnLoginReply(const MsgAuthLoginReply* msg) { memcpy(m_result.characterId, msg->characterId, 16); }

private:
    GcSelectResult m_result;
};

}  // namespace

//============================================================================
// Message handlers
//============================================================================

void GcAccountOnLoginReply(uint32_t transId, const uint8_t* msg17) {
    const auto* msg = reinterpret_cast<const MsgAuthLoginReply*>(msg17);
    // The lookup by kind is what makes the casts valid. A reply that matches neither kind of
    // waiting transaction is dropped.
    if (GcTrans* trans = GcTransFindWaiting(transId, GC_TRANS_ACCOUNT_LOGIN))
        static_cast<GcTransAccountLogin*>(trans)->OnLoginReply(msg);
    else if (GcTrans* select = GcTransFindWaiting(transId, GC_TRANS_CHARACTER_SELECT))
        static_cast<GcTransCharacterSelect*>(select)->OnLoginReply(msg);
}

void GcAccountOnCharacter(uint32_t transId, const uint8_t* msg7, bool secondList) {
    const auto* msg = reinterpret_cast<const MsgAuthCharacter*>(msg7);
    GcTrans* trans = GcTransFindWaiting(transId, 0);
    if (!trans)
        return;
    wchar name[GC_CHAR_NAME_CHARS];
    CopyName(name, msg->name);
    // The second list takes each record as it comes, without a search by name, so a name may occur
    // twice. It is also filled whatever the transaction's kind.
    if (secondList) {
        GcCharacterRecord record;
        memset(&record, 0, sizeof(record));
        memcpy(record.name, name, sizeof(name));
        StoreCharacter(&record, msg);
        s_secondList.Add(record);
        return;
    }
    // Kind 22 is the server's own; this client creates none.
    if (trans->Kind() != GC_TRANS_ACCOUNT_LOGIN && trans->Kind() != 22)
        return;
    StoreCharacter(FindOrAddCharacter(s_characters, name), msg);
}

void GcAccountOnConfigData(uint32_t transId, uint32_t bytes, const void* data) {
    // Data outside a waiting login are ignored, so they cannot replace what the client has stored
    // since.
    if (!GcTransFindWaiting(transId, GC_TRANS_ACCOUNT_LOGIN))
        return;
    GcApiReceiveConfigData(bytes, data);
}

void GcAccountOnFeatures(uint32_t transId, uint32_t bytes, const void* data) {
    (void)transId;
    // An incomplete entry at the end is dropped: 40 bytes give two entries. The event carries no
    // payload, so listeners read the new table through GcApiGetAccountFeature.
    const uint32_t count = bytes / sizeof(Feature);
    s_features.SetCount(count);
    if (count)
        memcpy(s_features.Ptr(), data, count * sizeof(Feature));
    GcPostEvent(GC_API_EVENT_ACCOUNT_FEATURES, nullptr, 0);
}

void GcAccountOnLoginFinished(uint32_t transId, uint32_t value1, uint32_t value2, const ClientErrInfo& err) {
    GcTrans* trans = GcTransFindWaiting(transId, 0);
    if (!trans)
        return;
    // The values go in before the reply is handed on, so that they are part of the result Complete
    // posts.
    if (trans->Kind() == GC_TRANS_ACCOUNT_LOGIN)
        static_cast<GcTransAccountLogin*>(trans)->OnFinished(value1, value2);
    GcTransReply(trans, err);
}

//============================================================================
// State
//============================================================================

void GcAccountGetCharacterId(uint8_t out[16]) {
    memcpy(out, s_characterId, 16);
}

void GcAccountSetCharacterId(const uint8_t id[16]) {
    memcpy(s_characterId, id, 16);
}

void GcAccountGetAccountId(uint8_t out[16]) {
    memcpy(out, s_accountId, 16);
}

void GcAccountClearIds() {
    memset(s_accountId, 0, sizeof(s_accountId));
    memset(s_characterId, 0, sizeof(s_characterId));
}

void GcAccountSetLastCharacterName(const wchar* name) {
    CopyName(s_lastCharacterName, name);
}

void GcAccountGetMachineId(uint8_t out[16]) {
    ReadMachineRecord();
    memcpy(out, s_machineId, 16);
}

// Forgets the account but not the machine: the datacenter record, the machine id and the send hook
// stay. The alias, the server data and the configuration data are overwritten, not just marked as
// gone.
void GcAccountReset() {
    SetAlias(nullptr);
    memset(s_lastCharacterName, 0, sizeof(s_lastCharacterName));
    memset(s_characterId, 0, sizeof(s_characterId));
    memset(s_accountId, 0, sizeof(s_accountId));
    s_valueC = s_valueE = s_valueF = 0;
    s_features.Free();
    s_characters.Free();
    s_secondList.Free();
    MemWipe(&s_serverData, sizeof(s_serverData));
    s_hasServerData = false;
    MemWipe(s_configData, sizeof(s_configData));
    s_configDataBytes = 0;
    // Nothing is stored until the next login has delivered the account's data.
    s_configDataError = CLIENT_ERR_PENDING;
}

int32_t GcAccountGetConfigDataError() {
    return s_configDataError;
}

// Hands the recorded datacenter to the connection code. If the record is over a day old, the
// address passed along is cleared and only the number counts.
void GcAccountLoadDatacenterRecord() {
    ReadDatacenterRecord();
    if (!s_datacenterValid)
        return;
    GcDatacenterChoice choice;
    choice.datacenter = s_datacenter.datacenter;
    choice.address = s_datacenter.address;
    GcConnRememberChoice(choice);
}

bool GcAccountGetDatacenterRecordForTest(uint32_t* datacenter, NetAddress* address) {
    ReadDatacenterRecord();
    if (!s_datacenterValid)
        return false;
    *datacenter = s_datacenter.datacenter;
    *address = s_datacenter.address;
    return true;
}

// Drops just the copies in memory. The streams stay in the archive, so the next access reads them
// again.
void GcAccountForgetLocalRecordsForTest() {
    s_datacenterRead = false;
    s_datacenterValid = false;
    s_machineRead = false;
    memset(s_machineId, 0, sizeof(s_machineId));
}

//============================================================================
// The API
//============================================================================

int GcIdIsZero(const uint8_t id[16]) {
    for (uint32_t i = 0; i < 16; ++i) {
        if (id[i])
            return 0;
    }
    return 1;
}

void GcApiAccountLogin(const uint8_t portalUserId[16], const uint8_t gameToken[16], const wchar* alias,
                       uint32_t datacenterBits) {
    GcTransAdd(new GcTransAccountLogin(portalUserId, gameToken, alias, datacenterBits));
}

// Returns 1 if the data are already stored or on their way, and 0 if they are refused. The later
// outcome shows in s_configDataError.
int GcApiSetConfigData(uint32_t bytes, const void* data) {
    // Identical data cause no traffic, but only while the last store counts as successful.
    if (s_configDataError == CLIENT_ERR_SUCCESS && bytes == s_configDataBytes &&
        (!bytes || !memcmp(s_configData, data, bytes)))
        return 1;
    if (s_configDataError == CLIENT_ERR_PENDING)
        return 0;
    ASSERTMSG(bytes <= sizeof(s_configData), "bytes <= sizeof(trans->m_configData)");
    if (bytes > sizeof(s_configData))
        return 0;
    if (bytes)
        memcpy(s_configData, data, bytes);
    // The local copy changes before the server has confirmed it, so GcApiGetConfigData may return
    // data whose store later fails.
    s_configDataBytes = bytes;
    if (s_configHook) {
        // Must be set before the call: a hook that reports through GcApiConfigDataRequestDone
        // right away would otherwise have its result overwritten.
        s_configDataError = CLIENT_ERR_PENDING;
        s_configHook(bytes, s_configData);
        return 1;
    }
    GcTransAdd(new GcTransAccountSetConfigData(bytes, s_configData));
    return 1;
}

void GcApiGetConfigData(TFArray<uint8_t>* data) {
    ASSERTMSG(data, "data");
    if (!data)
        return;
    // Emptied before the checks, so the caller does not keep old contents when the data are still
    // pending.
    data->SetCount(0);
    // A server that ends the login without them leaves them pending: the
    // caller gets none, and GcApiSetConfigData refuses to overwrite them.
    if (s_configDataError == CLIENT_ERR_PENDING) {
        LogPrintf(LOG_ERROR, "GcApi: the account's configuration data have not arrived");
        return;
    }
    data->AddArray(s_configData, s_configDataBytes);
}

void GcApiReceiveConfigData(uint32_t bytes, const void* data) {
    // Data that are too large count as none at all, not as a cut-off part. The state still becomes
    // success, so the client can store new data.
    if (bytes > sizeof(s_configData)) {
        LogPrintf(LOG_ERROR, "GcApi: account configuration data of %u bytes refused", bytes);
        bytes = 0;
    }
    if (bytes)
        memcpy(s_configData, data, bytes);
    s_configDataBytes = bytes;
    s_configDataError = CLIENT_ERR_SUCCESS;
}

void GcApiSetConfigDataSendHook(GcConfigDataSendHook hook) {
    s_configHook = hook;
}

// Ends the pending state set before the hook ran. GC_NET_PENDING is recorded as success, and other
// results are cut to 16 bits and kept.
void GcApiConfigDataRequestDone(int32_t result) {
    s_configDataError = result == GC_NET_PENDING ? uint16_t{CLIENT_ERR_SUCCESS} : static_cast<uint16_t>(result);
}

void GcApiCharacterDelete(const wchar* name) {
    GcTransAdd(new GcTransCharacterDelete(name));
}

void GcApiCharacterSelect(const wchar* name) {
    GcTransAdd(new GcTransCharacterSelect(name));
}

// Callers can count up from 0 until this returns 0. Deleted characters are included, so check the
// state.
int GcApiGetCharacterInfo(uint32_t index, GcCharacterRecord* out) {
    if (index >= s_characters.Count()) {
        memset(out, 0, sizeof(*out));
        return 0;
    }
    *out = s_characters[index];
    return 1;
}

// A null name means the last character. There is no return value: an unknown name shows as a
// zeroed record.
void GcApiGetCharacterByName(const wchar* name, GcCharacterRecord* out) {
    memset(out, 0, sizeof(*out));
    if (const GcCharacterRecord* found = FindCharacter(s_characters, name ? name : s_lastCharacterName))
        *out = *found;
}

void GcApiSetServerData(const uint8_t blockA[16], const uint8_t blockB[16], uint32_t value, uint32_t bytes,
                        const void* data) {
    memcpy(s_serverData.blockA, blockA, sizeof(s_serverData.blockA));
    memcpy(s_serverData.blockB, blockB, sizeof(s_serverData.blockB));
    s_serverData.value = value;
    // Oversized data are cut to the buffer. Bytes past this length may be left from an earlier
    // call, so readers must go by the count.
    s_serverData.bytes = bytes <= GC_SERVER_DATA_BYTES ? bytes : GC_SERVER_DATA_BYTES;
    if (s_serverData.bytes)
        memcpy(s_serverData.data, data, s_serverData.bytes);
    s_hasServerData = true;
}

bool GcApiGetServerData(GcServerData* out) {
    if (!s_hasServerData)
        return false;
    *out = s_serverData;
    return true;
}

// Unlike StoreCharacter, this leaves the state and value of an existing record alone and does not
// clear the buffer behind the new data, so only the first dataBytes bytes count.
void GcApiSetCharacterInfo(const wchar* name, const uint8_t id[16], uint32_t bytes, const void* data) {
    wchar copy[GC_CHAR_NAME_CHARS];
    CopyName(copy, name);
    GcCharacterRecord* record = FindOrAddCharacter(s_characters, copy);
    memcpy(record->id, id, 16);
    record->dataBytes = bytes <= GC_CHARACTER_DATA_BYTES ? bytes : GC_CHARACTER_DATA_BYTES;
    if (record->dataBytes)
        memcpy(record->data, data, record->dataBytes);
}

void GcApiGetCurrentCharacterId(uint8_t out[16]) {
    memcpy(out, s_characterId, 16);
}

void GcApiGetAccountAlias(wchar* dst, uint32_t chars) {
    ASSERTMSG(dst, "buffer");
    if (!dst || !chars)
        return;
    uint32_t words[ALIAS_WORDS];
    for (uint32_t i = 0; i < ALIAS_WORDS; ++i)
        words[i] = s_alias[i] ^ ALIAS_MASK;
    wchar plain[GC_ACCOUNT_ALIAS_CHARS];
    memcpy(plain, words, sizeof(plain));
    // Guarantees a terminator for the copy below, whatever the unmasked words contain.
    plain[GC_ACCOUNT_ALIAS_CHARS - 1] = 0;
    StrCopy(dst, plain, chars);
    MemWipe(words, sizeof(words));
    MemWipe(plain, sizeof(plain));
}

void GcAccountSetCharactersForTest(const GcCharacterRecord* records, uint32_t count) {
    s_characters.SetCount(0);
    s_characters.AddArray(records, count);
}

void GcAccountSetFeatureForTest(uint32_t key, uint32_t value) {
    for (uint32_t i = 0; i < s_features.Count(); ++i) {
        if (s_features[i].key == key) {
            s_features[i].value = static_cast<uint16_t>(value);
            return;
        }
    }
    Feature feature = {};
    feature.key = static_cast<uint16_t>(key);
    feature.value = static_cast<uint16_t>(value);
    s_features.Add(feature);
}

// An absent key gives 0, the same as an entry whose value is 0.
uint32_t GcApiGetAccountFeature(uint32_t key) {
    for (uint32_t i = 0; i < s_features.Count(); ++i) {
        if (s_features[i].key == key)
            return s_features[i].value;
    }
    return 0;
}

uint32_t GcApiGetAccountValueC() {
    return s_valueC;
}

uint32_t GcApiGetAccountValueE() {
    return s_valueE;
}

// Returns the live buffer, not a copy. Its text changes with the next login, select or matching
// delete, and it must not be passed to GcAccountSetLastCharacterName, which clears the buffer
// before it copies.
const wchar* GcApiGetLastCharacterName() {
    return s_lastCharacterName;
}
