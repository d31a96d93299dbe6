/*
 * Plays the tracks of a music record through two nested state machines, both moved on by polling
 * from Update. The playlist waits, picks a track with its file iterator and creates a player; the
 * player opens the file, gets a paused channel, fades in and ends as finished or idle, which the
 * playlist reads to enter its gap and pick again. A playlist owns up to two players, so an
 * outgoing track can fade while the next begins. Init has to succeed before Start has an effect,
 * and a stopped playlist still needs Update to complete its fades.
 */
#include "Engine/Audio/AuMusicPlaylist.h"

#include "Engine/Audio/AuCache.h"
#include "Engine/Audio/AuContext.h"
#include "Engine/Audio/AuExternalPlaylist.h"
#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuMixer.h"
#include "Engine/Audio/AuMusic.h"
#include "Engine/Audio/AuSettings.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/Packfile/PackChunkData.h"

namespace Audio {

namespace {

constexpr uint32_t AUDIO_MEM_CATEGORY = 29;

}  // namespace

// ---------------------------------------------------------------------------
// The player.

CMusicPlayer::~CMusicPlayer() {
    // Undone in the reverse order of creation: the channel plays the source's sound, which may
    // have been created from m_data's bytes.
    if (m_channel)
        AudioDevice()->StopChannel(m_channel);
    if (m_source)
        m_source->Release();
    if (m_data)
        m_data->Release();
}

const wchar* CMusicPlayer::Name() {
    FileMakeIdName(m_path, m_display, SOUND_DATA_NAME_CHARS);
    return m_display;
}

// Taken from the playlist's stopwatch, which isn't reset between tracks, so a volume driven by
// play time carries on into the next track.
float CMusicPlayer::GetPlayTime() {
    return m_playlist ? m_playlist->Stopwatch() : 0.0f;
}

void CMusicPlayer::Init(ICategory* category, const MusicPlaylistData* record, uint8_t fileSource,
                        const FileNameData* entry, CMusicPlaylist* playlist, const wchar* root) {
    m_category = category;
    m_record = record;
    m_fileSource = fileSource;
    m_entry = entry;
    m_playlist = playlist;
    wchar name[SOUND_DATA_NAME_CHARS];
    NPackFile::PackCopyString(entry ? entry->fileName : nullptr, name, SOUND_DATA_NAME_CHARS);
    AudioResolvePath(name, m_path, SOUND_DATA_NAME_CHARS, root);
    m_fade.Init(0.0f);
    m_state = PLAYER_OPENING;
    if (fileSource == 1)
        return;
    m_data = static_cast<CSoundData*>(CacheAcquire(CACHE_SOUND_DATA, m_path, 0, 0, 0));
    if (m_data)
        return;
    m_data = SoundDataCreate();
    // A load that can't begin leaves the player idle, which IsFinished accepts, so the playlist
    // goes on to its gap instead of waiting.
    if (!m_data->LoadFile(m_path)) {
        m_data->Release();
        m_data = nullptr;
        m_state = PLAYER_IDLE;
        return;
    }
    AudioLogPrint(AUDIO_LOG_INFO, u"Adding sound %s to cache.", Name());
    CacheAdd(m_data, false);
}

// A missing category or entry counts as 1: fade 0.5, category 0.8, record 1.0 and entry 0.5 give
// 0.2. The buss's volume isn't a factor here, as the channel plays in the buss's group.
float CMusicPlayer::Volume() const {
    return m_fade.current * (m_category ? m_category->GetVolume() : 1.0f) * m_volume.value *
           (m_entry ? m_entry->volume : 1.0f);
}

void CMusicPlayer::FadeOut() {
    // Stop and Skip may ask repeatedly, and starting the ramp again would draw the fade out. The
    // flag isn't cleared, so a player fades out once.
    if (m_fadingOut)
        return;
    m_fadingOut = true;
    m_fade.Start(0.0f, m_record ? m_record->fadeOutTime : 0.0f);
}

// Takes at most one state step per call, so a track is heard on the third update at the earliest:
// one creates the sound, one gets the paused channel and one starts it.
void CMusicPlayer::Update() {
    if (m_data)
        CacheRelease(m_data);
    const float seconds = AudioFrameTime();
    m_volume.Advance(seconds);
    m_fade.Advance(seconds);
    IDevice* device = AudioDevice();
    switch (m_state) {
        case PLAYER_OPENING: {
            AudioEngineWake();
            HSound sound = nullptr;
            if (m_fileSource == 1) {
                m_state = PLAYER_WAIT_SOURCE;
                if (!device->CreateSoundFromFile(m_path, SOUND_FLAG_STREAM, &sound)) {
                    AudioLogPrint(AUDIO_LOG_ERROR, u"CSound: Could not create source %s.  Device error", Name());
                    m_state = PLAYER_IDLE;
                    return;
                }
            } else {
                const int loaded = m_data ? m_data->Poll() : SOUND_DATA_FAILED;
                if (loaded == SOUND_DATA_LOADING)
                    return;
                m_state = PLAYER_WAIT_SOURCE;
                const uint8_t* bytes = loaded == SOUND_DATA_READY ? m_data->Data() : nullptr;
                if (!bytes || !device->CreateSoundFromMemory(bytes, m_data->GetSize(), 0, &sound)) {
                    AudioLogPrint(AUDIO_LOG_ERROR, u"Could not create source %s.  Device source creation error.",
                                  Name());
                    m_state = PLAYER_IDLE;
                    return;
                }
            }
            m_source = SoundSourceCreate();
            m_source->SetSound(sound);
            return;
        }
        case PLAYER_WAIT_SOURCE: {
            AudioEngineWake();
            const int open = m_source->OpenState();
            if (open == OPEN_FAILED) {
                AudioLogPrint(AUDIO_LOG_ERROR, u"CSound: Could not create audio source from file %s", Name());
                m_state = PLAYER_IDLE;
                return;
            }
            if (open != OPEN_READY)
                return;
            if (m_category)
                device->SetSoundGroup(m_source->Sound(), m_category->GetSoundGroup());
            const CategoryData* settings = m_category ? m_category->GetSettings() : nullptr;
            int error = PLAY_ERROR_NONE;
            // Paused, so that priority, loop and volume can be set before anything is heard.
            if (!device->PlaySoundPaused(m_source->Sound(), MixerBussGroup(settings ? settings->outputBussName : 0),
                                         &m_channel, &error)) {
                m_channel = nullptr;
                if (error == PLAY_ERROR_CATEGORY_LIMIT)
                    AudioLogPrint(AUDIO_LOG_INFO, u"CSound: Reached category limit with sound file %s", Name());
                else
                    AudioLogPrint(AUDIO_LOG_WARNING, u"CSound: Could not create audio channel from file %s", Name());
                m_state = PLAYER_IDLE;
                return;
            }
            device->SetChannelPriority(m_channel, PRIORITY_HIGHEST);
            m_state = PLAYER_STARTING;
            return;
        }
        case PLAYER_STARTING:
            AudioEngineWake();
            if (m_fadingOut) {
                // Faded out before it began: it never starts.
                device->StopChannel(m_channel);
                m_channel = nullptr;
                m_state = PLAYER_FINISHED;
                return;
            }
            m_volume.Setup(this, &m_record->volume, 0.0f, 1.0f, 1.0f);
            m_fade.Init(0.0f);
            m_fade.Start(1.0f, m_record->fadeInTime);
            if (m_fileSource != 1 && (m_record->flags & MUSIC_FLAG_LOOP)) {
                device->SetChannelLoopCount(m_channel, -1);
                device->SetChannelLoopMode(m_channel, LOOP_FORWARD);
                if (m_data && m_data->HasLoopPoints())
                    device->SetChannelLoopPoints(m_channel, m_data->LoopStart(), m_data->LoopEnd());
            }
            // The fade is still at 0, so setting the volume before the start avoids a burst at the
            // channel's default level.
            device->SetChannelVolume(m_channel, Volume());
            device->StartChannel(m_channel);
            AudioLogPrint(AUDIO_LOG_INFO, u"CMusicPlayer: Playing music %s", Name());
            m_state = PLAYER_PLAYING;
            return;
        case PLAYER_PLAYING:
            if (device->GetChannelPlayState(m_channel) != PLAY_PLAYING) {
                m_state = PLAYER_FINISHED;
                return;
            }
            device->SetChannelVolume(m_channel, Volume());
            // The fade-in's timer finishes too, so without the m_fadingOut test a track would stop
            // as soon as it had faded in.
            if (m_fadingOut && m_fade.timer.Done()) {
                device->StopChannel(m_channel);
                m_channel = nullptr;
                m_state = PLAYER_FINISHED;
            }
            return;
        default:
            return;
    }
}

// ---------------------------------------------------------------------------
// The playlist.

CMusicPlaylist* MusicPlaylistCreate(const MusicPlaylistData* record) {
    CMusicPlaylist* playlist = MEM_NEW(MEM_ARENA_AUDIO, AUDIO_MEM_CATEGORY, CMusicPlaylist)();
    // The creator's reference is taken before Init passes the object to its file iterator, so the
    // count is above 0 by then.
    playlist->AddRef();
    playlist->Init(record);
    return playlist;
}

CMusicPlaylist::~CMusicPlaylist() {
    DropPlayer(m_current);
    DropPlayer(m_previous);
}

void CMusicPlaylist::AddRef() {
    RefCountIncrement(&m_refCount);
}

void CMusicPlaylist::Release() {
    if (RefCountDecrement(&m_refCount) == 0)
        MemDelete(this);
}

// Condition 0 passes without running a script, even when there are no settings.
bool CMusicPlaylist::Check(uint64_t condition) {
    return !condition || MusicEvaluateCondition(condition) != 0;
}

void CMusicPlaylist::DropPlayer(CMusicPlayer*& player) {
    if (player)
        MemDelete(player);
    player = nullptr;
}

void CMusicPlaylist::Init(const MusicPlaylistData* record) {
    ASSERTMSG(record, "data");
    m_record = record;
    m_category = FindCategory(record->category);
    // The state stays PLAYLIST_IDLE, which Start, Stop, Skip and Update don't leave, so the
    // playlist exists but is silent.
    if (!m_category) {
        AudioLogPrint(AUDIO_LOG_ERROR, u"Category %s not found!", TokenText(record->category));
        return;
    }
    // An open external playlist, primary id before secondary, replaces the record's own files. The
    // choice is made once, so one opened later affects only playlists created after it.
    const CExternalPlaylist* external = FindOpenExternalPlaylist(record->primaryPlaylistId);
    if (!external)
        external = FindOpenExternalPlaylist(record->secondaryPlaylistId);
    if (external) {
        m_external = true;
        external->Folder(m_externalFolder, SOUND_DATA_NAME_CHARS);
        m_files.Init(external->GetEntries(), external->GetEntryCount(), record->fileIterateMode, uint32_t(record->name),
                     this);
    } else {
        m_files.Init(record->fileName.data, record->fileName.count, record->fileIterateMode, uint32_t(record->name),
                     this);
    }
    m_state = PLAYLIST_STOPPED;
}

void CMusicPlaylist::Start() {
    // Starting a playlist already under way changes nothing; from stopped, the first track is
    // picked by a later Update.
    if (m_state != PLAYLIST_STOPPED)
        return;
    if (AudioRangeIsZero(m_record->initialSilence)) {
        m_state = PLAYLIST_NEXT;
    } else {
        m_timer.Start(AudioRandomRange(m_record->initialSilence));
        m_state = PLAYLIST_DELAY;
    }
    m_stopwatch.Reset();
}

void CMusicPlaylist::Stop() {
    if (m_state != PLAYLIST_IDLE)
        m_state = PLAYLIST_STOPPED;
    for (CMusicPlayer* player : {m_current, m_previous}) {
        if (player)
            player->FadeOut();
    }
}

void CMusicPlaylist::Skip() {
    if (m_state == PLAYLIST_STOPPED || m_state == PLAYLIST_DELAY || m_state == PLAYLIST_GAP) {
        m_state = PLAYLIST_NEXT;
    } else if (m_state == PLAYLIST_PLAYING) {
        for (CMusicPlayer* player : {m_current, m_previous}) {
            if (player)
                player->FadeOut();
        }
        // Set before NextTrack, which may return without a track, for instance when a second skip
        // finds the previous player still fading. Update then tries again.
        m_state = PLAYLIST_NEXT;
        NextTrack();
    }
}

void CMusicPlaylist::NextTrack() {
    // Tested before m_files.Next so that no entry is used up while the slot for the outgoing
    // player is busy. These early returns leave the state as it was, so a playlist in
    // PLAYLIST_NEXT retries on its next Update.
    if (m_previous && !m_previous->IsFinished())
        return;
    if (!m_files.Next())
        return;
    const FileNameData* entry = m_files.Current();
    if (!entry || !entry->fileName)
        return;
    DropPlayer(m_previous);
    m_previous = m_current;
    m_current = MEM_NEW(MEM_ARENA_AUDIO, AUDIO_MEM_CATEGORY, CMusicPlayer)();
    m_current->Init(m_category, m_record, m_external ? 1 : 0, entry, this, m_external ? m_externalFolder : nullptr);
    // m_timer serves the start delay, the track limit and the gap in turn, so a track without a
    // limit must clear what the last use left. The limit counts from here, loading included.
    if (AudioRangeIsZero(m_record->maxPlayLength))
        m_timer.Reset();
    else
        m_timer.Start(AudioRandomRange(m_record->maxPlayLength));
    AudioEngineWake();
    m_state = PLAYLIST_PLAYING;
}

// Leaving PLAYLIST_PLAYING also lets the music stack hand over to another wanted playlist.
void CMusicPlaylist::EnterGap() {
    m_state = PLAYLIST_GAP;
    m_timer.Start(AudioRandomRange(m_record->intervalSilence));
}

void CMusicPlaylist::Update() {
    const float seconds = AudioFrameTime();
    m_timer.Advance(seconds);
    m_stopwatch.Advance(seconds);
    // Players go first, so the states tested below are this update's and a previous player that
    // has just finished frees its slot for NextTrack.
    for (CMusicPlayer* player : {m_current, m_previous}) {
        if (player)
            player->Update();
    }
    if (m_previous && m_previous->IsFinished())
        DropPlayer(m_previous);
    switch (m_state) {
        case PLAYLIST_DELAY:
            if (!m_timer.Done())
                return;
            m_state = PLAYLIST_NEXT;
            [[fallthrough]];
        case PLAYLIST_NEXT:
            NextTrack();
            return;
        case PLAYLIST_PLAYING:
            // The limit ends a track with a fade that runs on into the gap. With a 1 s gap and a 3
            // s fade, the next player is created after about 1 s, and the old one, now m_previous,
            // fades under it for up to 2 s more.
            if (m_timer.Running() && m_timer.Done()) {
                EnterGap();
                if (m_current)
                    m_current->FadeOut();
            } else if (!m_current || !m_current->IsActive()) {
                // Reached when a track ended and also when it failed to open, so an unreadable
                // file costs a gap and not a new attempt on each update.
                EnterGap();
            }
            return;
        case PLAYLIST_GAP:
            if (m_timer.Done())
                m_state = PLAYLIST_NEXT;
            return;
        default:
            return;
    }
}

}  // namespace Audio
