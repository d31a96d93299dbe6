#pragma once
// External playlists: a user's own playlist file registered under a token,
// whose listed files stand in for the authored entries of a music record or
// a meta-sound. The context keeps the table; the update thread opens them
// (context cue 1) and the users look them up by token.

#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuSettingsData.h"

#include "Core/Collections/Array.h"

namespace Audio {

constexpr uint32_t EXTERNAL_NAME_CHARS = 260;

class CExternalPlaylist {
public:
    ~CExternalPlaylist();
    void SetPathAndToken(const wchar* path, uint64_t token);
    // 1 when open (also when it already was); 0 (logged) on failure; -1
    // while the device still reads the file (asked again on a later pass).
    int Open();
    uint32_t GetEntryCount() const { return m_count; }
    const FileNameData* GetEntries() const { return m_entries; }
    uint64_t Token() const { return m_token; }
    const wchar* Path() const { return m_path; }
    // The folder of the playlist file, against which relative names resolve.
    void Folder(wchar* out, uint32_t chars) const;

private:
    uint64_t m_token = 0;
    wchar m_path[EXTERNAL_NAME_CHARS] = {};
    HSound m_sound = nullptr;
    FileNameData* m_entries = nullptr;
    uint32_t m_count = 0;
};

// The context's table (context lock held). A second registration of a token
// is refused (logged) and the first one stays.
bool ExternalPlaylistRegister(const wchar* path, uint64_t token);
// Cue 1: opens every playlist; one that fails is dropped. True while some
// playlist's file is still being read.
bool ExternalPlaylistsOpen();
CExternalPlaylist* FindExternalPlaylist(uint64_t token);
// The playlist of the token once it is open (its users' lookup: until then
// they play their own entries); null for token 0.
const CExternalPlaylist* FindOpenExternalPlaylist(uint64_t token);
void ExternalPlaylistsShutdown();
uint32_t ExternalPlaylistCount();

}  // namespace Audio
