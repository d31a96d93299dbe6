#pragma once
// Music playlists and the music player. A playlist is the playing form of
// one music record of the settings: it waits its start delay, picks a
// track, plays it through a player, limits how long it runs, waits a gap
// and picks the next, until stopped; then it fades out. A player plays one
// track: it opens the file (cached sound data, or a stream of an external
// file), plays it in the category's group, fades it in, keeps its volume
// current and fades it out on request. Update thread.

#include "Engine/Audio/AuCategory.h"
#include "Engine/Audio/AuSoundData.h"
#include "Engine/Audio/AuUtil.h"

#include "Core/Basics/Ref.h"

namespace Audio {

class CMusicPlaylist;

enum EMusicPlayerState : int {
    PLAYER_IDLE = 0,
    PLAYER_OPENING = 1,
    PLAYER_WAIT_SOURCE = 2,
    PLAYER_STARTING = 3,
    PLAYER_PLAYING = 4,
    PLAYER_FINISHED = 5,
};

enum EMusicPlaylistState : int {
    PLAYLIST_IDLE = 0,
    PLAYLIST_STOPPED = 1,
    PLAYLIST_NEXT = 2,
    PLAYLIST_DELAY = 3,
    PLAYLIST_PLAYING = 4,
    PLAYLIST_GAP = 5,
};

constexpr uint32_t MUSIC_FLAG_LOOP = 0x1;
constexpr uint32_t MUSIC_FLAG_INTERRUPTING = 0x2;

class CMusicPlayer final : public IDynamicParamProvider {
public:
    ~CMusicPlayer();
    // root: the folder relative names resolve against (null: the art root).
    void Init(ICategory* category, const MusicPlaylistData* record, uint8_t fileSource, const FileNameData* entry,
              CMusicPlaylist* playlist, const wchar* root = nullptr);
    void Update();
    void FadeOut();
    bool IsActive() const { return m_state >= PLAYER_OPENING && m_state <= PLAYER_PLAYING; }
    bool IsFinished() const { return m_state == PLAYER_IDLE || m_state == PLAYER_FINISHED; }
    float Volume() const;
    int State() const { return m_state; }
    HChannel Channel() const { return m_channel; }

    float GetDistance() override { return 0.0f; }
    const float* GetGlobalProperty(uint64_t) override { return nullptr; }
    float GetScriptValue() override { return 0.0f; }
    const float* GetScriptProperty(uint64_t) override { return nullptr; }
    float GetAngle() override { return 0.0f; }
    float GetPlayTime() override;

private:
    const wchar* Name();

    HChannel m_channel = nullptr;
    int m_state = PLAYER_IDLE;
    ICategory* m_category = nullptr;
    const MusicPlaylistData* m_record = nullptr;
    uint8_t m_fileSource = 0;
    const FileNameData* m_entry = nullptr;
    CMusicPlaylist* m_playlist = nullptr;
    wchar m_path[SOUND_DATA_NAME_CHARS] = {};
    wchar m_display[SOUND_DATA_NAME_CHARS] = {};
    CSoundData* m_data = nullptr;
    CSoundSource* m_source = nullptr;
    AuDynamicParam m_volume;
    AuRamp m_fade;
    bool m_fadingOut = false;
};

class CMusicPlaylist final : public IFileCondition, public IRefCount {
public:
    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override { return m_refCount.count; }
    bool Check(uint64_t condition) override;

    void Init(const MusicPlaylistData* record);
    void Start();
    void Stop();
    void Skip();
    void Update();
    bool IsPlaying() const { return m_state == PLAYLIST_PLAYING; }
    bool IsInterrupting() const { return m_record && (m_record->flags & MUSIC_FLAG_INTERRUPTING); }
    int State() const { return m_state; }
    uint64_t Token() const { return m_record ? m_record->name : 0; }
    float Stopwatch() const { return m_stopwatch.Running() ? m_stopwatch.elapsed : 0.0f; }
    CMusicPlayer* CurrentPlayer() const { return m_current; }
    ~CMusicPlaylist();

private:
    void NextTrack();
    void EnterGap();
    void DropPlayer(CMusicPlayer*& player);

    RefCount m_refCount;
    const MusicPlaylistData* m_record = nullptr;
    int m_state = PLAYLIST_IDLE;
    CFileIterator m_files;
    ICategory* m_category = nullptr;
    CMusicPlayer* m_current = nullptr;
    CMusicPlayer* m_previous = nullptr;
    AuTimer m_timer;
    AuTimer m_stopwatch;
    wchar m_externalFolder[SOUND_DATA_NAME_CHARS] = {};
    bool m_external = false;
};

// A new playlist with one reference, the creator's.
CMusicPlaylist* MusicPlaylistCreate(const MusicPlaylistData* record);

}  // namespace Audio
