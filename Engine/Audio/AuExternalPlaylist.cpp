/*
 * Keeps a table of playlists keyed by token and turns the file behind each into an array of
 * FileNameData entries. Registration only stores the path and token; ExternalPlaylistsOpen later
 * has the device open the files and is called again while one is still being read. Lookups go by
 * token, and FindOpenExternalPlaylist hides a playlist until it has entries. The table owns its
 * playlists and deletes them when opening fails or at shutdown.
 */
#include "Engine/Audio/AuExternalPlaylist.h"

#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuSoundData.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Mem.h"

namespace Audio {

namespace {

constexpr uint32_t AUDIO_MEM_CATEGORY = 29;

TFArray<CExternalPlaylist*>& Table() {
    static TFArray<CExternalPlaylist*> s_table;
    return s_table;
}

}  // namespace

CExternalPlaylist::~CExternalPlaylist() {
    // Open allocates every name separately, so the names go before the array that points to them.
    // The sound handle stays open after a successful Open and is closed here.
    for (uint32_t i = 0; i < m_count; ++i)
        MemFree(const_cast<wchar*>(m_entries[i].fileName));
    MemFree(m_entries);
    if (m_sound)
        AudioDevice()->CloseSoundFile(m_sound);
}

void CExternalPlaylist::SetPathAndToken(const wchar* path, uint64_t token) {
    StrCopy(m_path, path ? path : u"", EXTERNAL_NAME_CHARS);
    m_token = token;
}

void CExternalPlaylist::Folder(wchar* out, uint32_t chars) const {
    StrCopy(out, m_path, chars);
    uint32_t cut = 0;
    // Ends one past the last separator of either kind, so the separator is kept: "/a/b.m3u" gives
    // cut 3 and "/a/". Without a separator the result is empty.
    for (uint32_t i = 0; out[i]; ++i) {
        if (out[i] == u'/' || out[i] == u'\\')
            cut = i + 1;
    }
    out[cut] = 0;
}

int CExternalPlaylist::Open() {
    // A nonzero count marks the playlist as open, because a file without entries counts as a
    // failure below.
    if (m_count)
        return 1;
    IDevice* device = AudioDevice();
    if (!m_sound && (!device->OpenSoundFile(m_path, &m_sound) || !m_sound))
        m_sound = nullptr;
    // The device reads the file on its own thread: until it has, the
    // playlist waits for a later pass.
    const int state = m_sound ? device->GetSoundOpenState(m_sound) : OPEN_FAILED;
    if (state == OPEN_OPENING)
        return -1;
    if (state != OPEN_READY) {
        device->CloseSoundFile(m_sound);
        m_sound = nullptr;
        wchar display[EXTERNAL_NAME_CHARS];
        FileMakeIdName(m_path, display, EXTERNAL_NAME_CHARS);
        AudioLogPrint(AUDIO_LOG_INFO, u"Can't initialize playlist %s.  Could not open file.", display);
        return 0;
    }
    const int count = device->GetPlaylistEntryCount(m_sound);
    if (count <= 0) {
        AudioLogPrint(AUDIO_LOG_INFO, u"Playlist %s had no files.", m_path);
        device->CloseSoundFile(m_sound);
        m_sound = nullptr;
        return 0;
    }
    m_entries = static_cast<FileNameData*>(
        MEM_ALLOC_ZERO(MEM_ARENA_AUDIO, uint32_t(count) * uint32_t(sizeof(FileNameData)), AUDIO_MEM_CATEGORY));
    for (int i = 0; i < count; ++i) {
        auto* name = static_cast<wchar*>(
            MEM_ALLOC_ZERO(MEM_ARENA_AUDIO, EXTERNAL_NAME_CHARS * uint32_t(sizeof(wchar)), AUDIO_MEM_CATEGORY));
        device->GetPlaylistEntry(m_sound, i, name, EXTERNAL_NAME_CHARS);
        FileNameData& entry = m_entries[i];
        entry.condition = 0;
        entry.language = 0;
        entry.volume = 1.0f;
        entry.weight = 1.0f;
        entry.fileName = name;
        entry.audioType = 1;  // outside the game data: streamed from disk
        ++m_count;
    }
    return 1;
}

bool ExternalPlaylistRegister(const wchar* path, uint64_t token) {
    // Checked before anything is allocated, so a refused registration leaves the table as it was.
    if (FindExternalPlaylist(token)) {
        AudioLogPrint(AUDIO_LOG_ERROR, u"Playlist %s not created.  Token %s already in use.", path ? path : u"",
                      TokenText(token));
        return false;
    }
    CExternalPlaylist* playlist = MEM_NEW(MEM_ARENA_AUDIO, AUDIO_MEM_CATEGORY, CExternalPlaylist)();
    playlist->SetPathAndToken(path, token);
    Table().Add(playlist);
    return true;
}

bool ExternalPlaylistsOpen() {
    TFArray<CExternalPlaylist*>& table = Table();
    bool waiting = false;
    for (uint32_t i = 0; i < table.Count();) {
        // Both 1 and -1 keep the playlist; only 0 drops it. After a removal i stays put, so the
        // playlist that moved into that slot is not skipped.
        const int opened = table[i]->Open();
        if (opened) {
            waiting |= opened < 0;
            ++i;
            continue;
        }
        MemDelete(table[i]);
        table.RemoveAt(i);
    }
    return waiting;
}

CExternalPlaylist* FindExternalPlaylist(uint64_t token) {
    for (CExternalPlaylist* playlist : Table()) {
        if (playlist->Token() == token)
            return playlist;
    }
    return nullptr;
}

const CExternalPlaylist* FindOpenExternalPlaylist(uint64_t token) {
    // Token 0 finds nothing here, even if a playlist was registered under it.
    const CExternalPlaylist* playlist = token ? FindExternalPlaylist(token) : nullptr;
    return playlist && playlist->GetEntryCount() ? playlist : nullptr;
}

void ExternalPlaylistsShutdown() {
    TFArray<CExternalPlaylist*>& table = Table();
    for (CExternalPlaylist* playlist : table)
        MemDelete(playlist);
    // Drops the deleted pointers, so lookups find nothing and the table can be filled again.
    table.SetCount(0);
}

uint32_t ExternalPlaylistCount() {
    return Table().Count();
}

}  // namespace Audio
