/*
 * Gathers preference chunks from the registered observers into a packfile for one location and
 * delivers its bytes, and hands loaded packfiles back to the same observers. CContext is itself an
 * observer, so the store's own chunk travels the same road as those of other modules. A change
 * arrives through SetDirty, which starts a timer; the timer's handler calls Save. For the local
 * file, LoadLocal must be followed by Start before Shutdown, because the packfile stays held
 * between the two. The context, the timer hooks and the path override are process-wide.
 */
#include "Game/Pref/PrefContext.h"

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/SharedFile.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Event/Event.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharPref.h"
#include "Game/Chat/ChatPref.h"
#include "Game/Net/GcApi.h"
#include "Game/Param/Param.h"
#include "Game/Pref/PrefData.h"
#include "Game/Pref/PrefFile.h"
#include "Services/File3/File.h"
#include "Services/File3/FileArchive.h"
#include "Services/Packfile/PackFile.h"
#include "Services/TagList/TagList.h"

namespace {

constexpr uint32_t FILE_TYPE_ACCOUNT = PackChunkId("acct");
constexpr uint32_t FILE_TYPE_CHARACTER = PackChunkId("char");
constexpr uint32_t FILE_TYPE_LOCAL = PackChunkId("locl");

// ApplyFilters gets these rows on loading and PackFileStripData on saving, so both directions work
// from one list of chunks and versions.
const PackFilterRow s_accountRows[] = {
    {PREF_CHUNK_ID, 1, PREF_CHUNK_VERSIONS},
    {CHAR_PREF_CHUNK_ID, 1, CHAR_PREF_VERSIONS},
    {CHAT_PREF_CHUNK_ID, 1, CHAT_PREF_VERSIONS},
};
const PackFilterRow s_prefRows[] = {
    {PREF_CHUNK_ID, 1, PREF_CHUNK_VERSIONS},
};

struct LocationFile {
    uint32_t fileType;
    const wchar* name;
    uint32_t rowCount;
    const PackFilterRow* rows;
};

const LocationFile& FileOf(uint32_t location) {
    // The rows are indexed by EPrefLocation, so their order must stay account, character, local.
    static const LocationFile s_files[PREF_LOCATIONS] = {
        {FILE_TYPE_ACCOUNT, u"Account preferences", arrsize(s_accountRows), s_accountRows},
        {FILE_TYPE_CHARACTER, u"Character preferences", arrsize(s_prefRows), s_prefRows},
        {FILE_TYPE_LOCAL, u"Local preferences", arrsize(s_prefRows), s_prefRows},
    };
    if (location >= PREF_LOCATIONS)
        FATAL("No valid case for switch variable 'EPrefLocation'");
    // The index is clamped to the account row in case FATAL returns.
    return s_files[location < PREF_LOCATIONS ? location : 0];
}

void DefaultTimerCreate(uint32_t location, float seconds) {
    EventTimerCreate(PrefContextSaveTimerProc, location, seconds);
}

void DefaultTimerDestroy(uint32_t location) {
    EventTimerDestroy(PrefContextSaveTimerProc, location);
}

PrefTimerCreateFn s_timerCreate = DefaultTimerCreate;
PrefTimerDestroyFn s_timerDestroy = DefaultTimerDestroy;
// The pointer is held, not the text, so the string must outlive its use here. Null selects the
// archive.
const wchar* s_localPath;

// The local file's path: file id 3 of the local archive.
void LocalPath(wchar path[FILE_ID_PATH_CHARS], const wchar** use) {
    // With an override the caller's buffer stays unwritten, so callers must read the path through
    // use.
    if (s_localPath) {
        *use = s_localPath;
        return;
    }
    const bool made = FileMakeIdPath(PREF_LOCAL_FILE_ID, path);
    ASSERTMSG(made, "FileMakeIdPath(PREF_LOCAL_FILE_ID)");
    *use = path;
}

}  // namespace

namespace IPref {

class CContext final : public IPrefContext, public CharClient::IContextNotify, public IPrefNotify {
public:
    // Registering itself is what makes PrefLoad and PrefSave below run along with the other
    // observers.
    CContext() {
        m_notify.InsertAfter(static_cast<IPrefNotify*>(this), nullptr);
    }
    // Other observers must unregister before the context is destroyed; just its own entry is taken
    // out here.
    ~CContext() {
        m_notify.Remove(static_cast<IPrefNotify*>(this));
        ASSERTMSG(m_notify.IsEmpty(), "m_notify.IsEmpty()");
    }

    // IPrefContext
    void LoadLocal() override;
    void Start() override;
    void Shutdown() override;
    void Unused3() override {}
    void Unused4() override {}
    void LoadAccount() override;
    void Unused6() override {}
    void RegisterNotify(IPrefNotify* notify) override;
    void UnregisterNotify(IPrefNotify* notify) override;
    void SetDirty(uint32_t location, uint32_t delayMs) override;

    // CharClient::IContextNotify
    void OnCharacterPrefsReceived(const void* data, uint32_t bytes) override;

    // IPrefNotify
    void PrefLoad(uint32_t location, NPackFile::CPackFile* packFile) override;
    void PrefSave(uint32_t location, NPackFile::CPackFile* packFile) override;

    void Save(uint32_t location);
    uint32_t DueTime(uint32_t location) const {
        return location < PREF_LOCATIONS ? m_loc[location].dueMs : 0;
    }

private:
    struct Location {
        // A reference owned by the context. It is null except while a load is being told and, for
        // the local file, from LoadLocal to Start.
        NPackFile::CPackFile* packFile = nullptr;
        // Zero means that no save is pending, so a real due time must never be stored as zero.
        uint32_t dueMs = 0;
    };

    // Keeps the bytes as the location's packfile when they are one of its
    // type, else reads them as bare preference data; then tells PrefLoad
    // and lets the packfile go.
    void LoadBytes(uint32_t location, const void* data, uint32_t bytes);
    void NotifyLoad(uint32_t location);
    void ReleasePackFile(uint32_t location);

    Location m_loc[PREF_LOCATIONS];
    TTagList<IPrefNotify> m_notify;
};

void CContext::RegisterNotify(IPrefNotify* notify) {
    ASSERTMSG(notify, "notify");
    // A second registration is ignored; otherwise the observer would be told twice of one event.
    if (notify && !m_notify.Find(notify).IsValid())
        m_notify.InsertAfter(notify, nullptr);
}

void CContext::UnregisterNotify(IPrefNotify* notify) {
    m_notify.Remove(notify);
}

// Observers are told even when there is no packfile, so their PrefLoad must accept null.
void CContext::NotifyLoad(uint32_t location) {
    NPackFile::CPackFile* packFile = m_loc[location].packFile;
    m_notify.Notify2(&IPrefNotify::PrefLoad, location, packFile);
}

void CContext::ReleasePackFile(uint32_t location) {
    if (m_loc[location].packFile) {
        m_loc[location].packFile->Release();
        m_loc[location].packFile = nullptr;
    }
}

void CContext::LoadBytes(uint32_t location, const void* data, uint32_t bytes) {
    const LocationFile& file = FileOf(location);
    ReleasePackFile(location);
    // Data of the location's type that cannot be opened as a packfile are not tried as bare data:
    // the store is left alone and the observers get null.
    if (bytes && PackFileGetType(bytes, data) == file.fileType) {
        NPackFile::CPackFile* packFile = PackFileFromMemory(NPackFile::PACKFILE_CREATE_READ_ONLY, bytes, data);
        if (packFile) {
            packFile->ApplyFilters(file.rowCount, file.rows, nullptr);
            m_loc[location].packFile = packFile;
        }
    } else if (bytes) {
        PrefDataRead(location, data, bytes);
    }
    // The packfile is let go right after the observers return, so they must copy what they want to
    // keep.
    NotifyLoad(location);
    ReleasePackFile(location);
}

void CContext::LoadLocal() {
    const wchar* path;
    wchar idPath[FILE_ID_PATH_CHARS];
    LocalPath(idPath, &path);
    uint32_t error = 0;
    File::CFileHandle* handle = FileOpen(path, FILE_OPEN_READ, &error);
    // Without a file nobody is told, and the store keeps its present values.
    if (!handle)
        return;
    uint32_t bytes = 0;
    const void* data = FileReadAll(handle, &bytes);
    ReleasePackFile(PREF_LOCATION_LOCAL);
    if (data && bytes) {
        const LocationFile& file = FileOf(PREF_LOCATION_LOCAL);
        NPackFile::CPackFile* packFile = nullptr;
        if (PackFileGetType(bytes, data) == file.fileType)
            packFile = PackFileFromMemory(NPackFile::PACKFILE_CREATE_READ_ONLY, bytes, data);
        if (packFile) {
            packFile->ApplyFilters(file.rowCount, file.rows, nullptr);
            m_loc[PREF_LOCATION_LOCAL].packFile = packFile;
        } else {
            // Text goes straight into the store, so the observers are told with a null packfile. A
            // file of the right type that cannot be opened as a packfile also ends here.
            PrefDataReadText(data, bytes);
        }
    }
    FileReleaseData(handle, data);
    handle->Release();
    NotifyLoad(PREF_LOCATION_LOCAL);
}

// Telling the local load again reaches observers that registered after LoadLocal.
void CContext::Start() {
    CharClientContext()->RegisterNotify(this);
    NotifyLoad(PREF_LOCATION_LOCAL);
    ReleasePackFile(PREF_LOCATION_LOCAL);
}

void CContext::LoadAccount() {
    if (ParamGetFlag(PARAM_FLAG_DEMO)) {
        NotifyLoad(PREF_LOCATION_ACCOUNT);
        return;
    }
    TFArray<uint8_t> data;
    GcApiGetConfigData(&data);
    LoadBytes(PREF_LOCATION_ACCOUNT, data.Ptr(), data.Count());
}

void CContext::OnCharacterPrefsReceived(const void* data, uint32_t bytes) {
    // Null data count as zero bytes, which skips reading but still tells the observers.
    LoadBytes(PREF_LOCATION_CHARACTER, data, data ? bytes : 0);
}

void CContext::Shutdown() {
    bool pending[PREF_LOCATIONS];
    // The pending state is noted before Save clears the local due time; otherwise the local timer
    // would be left running.
    for (uint32_t location = 0; location < PREF_LOCATIONS; ++location)
        pending[location] = m_loc[location].dueMs != 0;
    Save(PREF_LOCATION_LOCAL);
    CharClientContext()->UnregisterNotify(this);
    for (uint32_t location = 0; location < PREF_LOCATIONS; ++location) {
        ASSERTMSG(m_loc[location].packFile == nullptr, "loc.packfile == NULL");
        // The second test catches a save that an observer scheduled while the local one was being
        // written.
        if (pending[location] || m_loc[location].dueMs)
            s_timerDestroy(location);
        m_loc[location].dueMs = 0;
    }
}

// Keeps whichever save is due sooner. With a save due at 103000 and the clock at 101000, 2000 ms
// remain, so a delay of 3000 changes nothing; with 120000 ms remaining, the timer is replaced. The
// signed difference keeps this right when the millisecond clock wraps, provided that delays stay
// below half its range.
void CContext::SetDirty(uint32_t location, uint32_t delayMs) {
    ASSERTMSG(location < PREF_LOCATIONS, "location < PREF_LOCATIONS");
    if (location >= PREF_LOCATIONS)
        return;
    Location& loc = m_loc[location];
    const uint32_t now = TimeGetMs();
    // An earlier pending save is kept.
    if (loc.dueMs && static_cast<int32_t>(loc.dueMs - now) <= static_cast<int32_t>(delayMs))
        return;
    if (loc.dueMs)
        s_timerDestroy(location);
    s_timerCreate(location, static_cast<float>(delayMs) / 1000.0f);
    loc.dueMs = now + delayMs;
    // A sum that wraps to exactly zero would read as no pending save, so it is stored as 1.
    if (!loc.dueMs)
        loc.dueMs = 1;
}

void CContext::PrefLoad(uint32_t location, NPackFile::CPackFile* packFile) {
    if (!packFile)
        return;
    uint32_t bytes = 0;
    const auto* root = static_cast<const PackPrefOldV0*>(packFile->LockChunk(PREF_CHUNK_ID, 0, &bytes));
    // The size is checked before the root's fields are read. A chunk that is too short is ignored
    // but still unlocked.
    if (root && bytes >= sizeof(PackPrefOldV0) && root->data.data)
        PrefDataRead(location, root->data.data, root->data.count);
    if (root)
        packFile->UnlockChunk(PREF_CHUNK_ID);
}

void CContext::PrefSave(uint32_t location, NPackFile::CPackFile* packFile) {
    TFArray<uint8_t> data;
    PrefDataWrite(location, &data);
    PackPrefOldV0 root;
    // The root merely points into data, which must therefore live until WriteChunk returns.
    root.data.count = data.Count();
    root.data.data = data.Ptr();
    packFile->WriteChunk(PREF_CHUNK_ID, 0, PACK_TYPE_PACK_PREF_OLD_V0, &root);
}

void CContext::Save(uint32_t location) {
    const LocationFile& file = FileOf(location);
    // Cleared before anything can call SetDirty. If the old due time stayed, the retry below would
    // take it for an earlier pending save and start no timer.
    m_loc[location].dueMs = 0;
    NPackFile::CPackFile* packFile = PackFileCreate(file.fileType);
    if (!packFile)
        return;
    m_notify.Notify2(&IPrefNotify::PrefSave, location, packFile);
    TFArray<uint8_t> written;
    TFArray<uint8_t> stored;
    const bool ok = packFile->Write(&written) &&
                    PackFileStripData(file.name, written.Count(), written.Ptr(), &stored, 0, nullptr, file.rowCount,
                                      file.rows, PACKFILE_TARGET_DEFAULT);
    packFile->Release();
    if (!ok) {
        LogPrintf(LOG_ERROR, "Pref: %S could not be written", file.name);
        return;
    }
    switch (location) {
        case PREF_LOCATION_ACCOUNT:
            // A size equal to the limit is still sent. A larger one is not retried, as the same
            // data would fail again; the next change schedules a new attempt.
            if (stored.Count() > GC_CONFIG_DATA_BYTES) {
                // The server keeps at most 1,024 bytes; the held copy stays.
                LogPrintf(LOG_ERROR, "Pref: account preferences of %u bytes exceed %u; not saved", stored.Count(),
                          GC_CONFIG_DATA_BYTES);
            } else if (!GcApiSetConfigData(stored.Count(), stored.Ptr())) {
                // A request is still pending: try again later rather than
                // losing the change.
                SetDirty(PREF_LOCATION_ACCOUNT, PREF_SAVE_DELAY_MS);
            }
            break;
        case PREF_LOCATION_CHARACTER: {
            const void* bytes = stored.Ptr();
            const uint32_t count = stored.Count();
            // The bytes belong to a local array, so an observer must copy them before it returns.
            m_notify.Notify2(&IPrefNotify::PrefSaved, bytes, count);
            break;
        }
        default: {
            const wchar* path;
            wchar idPath[FILE_ID_PATH_CHARS];
            LocalPath(idPath, &path);
            uint32_t error = 0;
            File::CFileHandle* handle = FileOpen(path, FILE_OPEN_WRITE, &error);
            if (!handle) {
                // The failed save is not rescheduled; the values stay in memory until a later
                // change or Shutdown saves them.
                LogPrintf(LOG_ERROR, "Pref: the local preferences cannot be opened for writing (error %u)", error);
                break;
            }
            FileWrite(handle, stored.Ptr(), stored.Count(), 0);
            handle->Release();
            break;
        }
    }
}

}  // namespace IPref

namespace {

IPref::CContext* s_context;

IPref::CContext* Context() {
    if (!s_context)
        s_context = new IPref::CContext;
    return s_context;
}

// The context is built before the client runs and destroyed as it ends.
StartupExitFn Startup() {
    Context();
    return PrefContextDestroy;
}
STARTUP_INIT(STARTUP_GAME_PREF, "Game.Pref.Context", Startup);

}  // namespace

IPrefContext* PrefContext() {
    return Context();
}

void PrefContextDestroy() {
    // Deleting through the concrete type is needed, as IPrefContext's destructor is protected and
    // not virtual. A later PrefContext call builds a new context.
    delete s_context;
    s_context = nullptr;
}

// Asking builds the context when there is none. A location out of range gives 0, as if nothing
// were pending.
uint32_t PrefContextGetDueTime(uint32_t location) {
    return Context()->DueTime(location);
}

void PrefContextSaveTimerProc(const EventInfo* info, const void* data) {
    (void)info;
    const uint32_t location = static_cast<const EventTimerData*>(data)->param;
    ASSERTMSG(location < PREF_LOCATIONS, "location < PREF_LOCATIONS");
    if (location < PREF_LOCATIONS)
        Context()->Save(location);
}

// Null restores the default of that hook alone. Swap them while no save is pending, or a timer
// made by one pair would be destroyed through the other.
void PrefContextSetTimerHooks(PrefTimerCreateFn create, PrefTimerDestroyFn destroy) {
    s_timerCreate = create ? create : DefaultTimerCreate;
    s_timerDestroy = destroy ? destroy : DefaultTimerDestroy;
}

void PrefContextSetLocalPath(const wchar* path) {
    s_localPath = path;
}
