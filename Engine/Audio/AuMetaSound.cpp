/*
 * Runs one instance of a meta-sound definition as a small state machine that moves on with each
 * Update. Init or InitVoice binds the definition and the script, StartRequest only raises flags,
 * and the next Update does the real start; PlayOnce then chooses entries and StartSound creates
 * the sounds. A stop, tracked by m_stopping and m_stopped, keeps the instance playing so that
 * Resume can continue it, while an end, tracked by m_ending, finally clears m_playing. Sounds read
 * volume, pitch and the rest back through the owner interface, which is how a fade reaches them.
 */
#include "Engine/Audio/AuMetaSound.h"

#include "Engine/Audio/AuContext.h"
#include "Engine/Audio/AuExternalPlaylist.h"
#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuMusic.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

#include <cmath>

namespace Audio {

namespace {

constexpr uint32_t AUDIO_MEM_CATEGORY = 29;

}  // namespace

CMetaSound* MetaSoundCreate() {
    CMetaSound* meta = MEM_NEW(MEM_ARENA_AUDIO, AUDIO_MEM_CATEGORY, CMetaSound)();
    meta->AddRef();
    return meta;
}

// The list holds one reference to each sound; those not yet released by Update are released here.
CMetaSound::~CMetaSound() {
    for (CSound* sound : m_sounds)
        sound->Release();
}

void CMetaSound::AddRef() {
    RefCountIncrement(&m_refCount);
}

void CMetaSound::Release() {
    ASSERTMSG(m_refCount.count, "m_refCount.count");
    if (RefCountDecrement(&m_refCount) == 0)
        MemDelete(this);
}

// A nonzero override from the script wins over the definition's category. It is asked for on each
// call, so the solo checks follow a changed override, while m_category is looked up once in Init.
uint64_t CMetaSound::CategoryToken() const {
    const uint64_t override = m_script ? m_script->GetCategoryOverride() : 0;
    return override ? override : m_definition ? m_definition->category : 0;
}

bool CMetaSound::Init(const MetaSoundData* definition, IMetaSoundScript* script) {
    if (!definition || !script) {
        AudioLogPrint(AUDIO_LOG_ERROR, u"Could not create metasound - invalid data");
        return false;
    }
    m_definition = definition;
    m_script = script;
    m_category = FindCategory(CategoryToken());
    // A missing category is logged but does not fail the call; PlayOnce copes with a null
    // m_category.
    if (!m_category)
        AudioLogPrint(AUDIO_LOG_ERROR, u"Category %s not found!", TokenText(definition->category));
    // Bank voices and DSP streams have no file entries. For the others, an open external playlist
    // replaces the definition's own list.
    if (definition->playbackMode != PLAYBACK_MODE_DSP_STREAM && !m_bank) {
        const CExternalPlaylist* external = FindOpenExternalPlaylist(definition->playlistId);
        m_external = external != nullptr;
        const FileNameData* entries = external ? external->GetEntries() : definition->fileName.data;
        const uint32_t count = external ? external->GetEntryCount() : definition->fileName.count;
        // Passes itself as the file condition, so that entries can be tested through Check.
        m_files.Init(entries, count, definition->fileIterateMode, uint32_t(definition->name), this);
        m_hasFiles = count != 0;
    }
    return true;
}

bool CMetaSound::InitVoice(const MetaSoundData* definition, CBankHeaderData* bank, uint32_t voiceId,
                           IMetaSoundScript* script) {
    // Must be set before Init, which looks at m_bank to decide whether to build the file list.
    m_bank = bank;
    m_voiceId = voiceId;
    return Init(definition, script);
}

void CMetaSound::StartRequest() {
    if (!m_definition) {
        AudioLogPrint(AUDIO_LOG_ERROR, u"No valid data.");
        m_playing = m_stopped = false;
        return;
    }
    if (m_bank || m_definition->playbackMode == PLAYBACK_MODE_DSP_STREAM || m_hasFiles) {
        // A request while already playing is ignored and does not restart anything.
        if (m_playing)
            return;
        // The sounds start in the next Update, but m_playing is set now, so IsDone does not report
        // the instance as finished in between.
        m_startRequested = true;
        m_playing = true;
        if (const wchar* parent = m_script->GetParentPath())
            AudioLogPrint(AUDIO_LOG_INFO, u"Script %s's subscript is playing a metasound", parent);
        AudioLogPrint(AUDIO_LOG_INFO, u"Script %s playing metasound '%s'", m_script->GetPath(),
                      TokenText(m_definition->name));
        return;
    }
    m_playing = m_stopped = false;
    AudioLogPrint(AUDIO_LOG_ERROR, u"Error playing MetaSound %s: No files to play.", TokenText(m_definition->name));
}

// The timer ends early by the fade-out time, so that the fade finishes at the play length: 10
// seconds with a fade of 2 sets the timer to 8.
void CMetaSound::SetDuration() {
    if (AudioRangeIsZero(m_definition->playLength))
        m_duration.Reset();
    else
        m_duration.Start(AudioRandomRange(m_definition->playLength) - m_definition->fadeOutTime);
}

void CMetaSound::Start() {
    m_startRequested = false;
    m_ending = false;
    if (AudioRangeIsZero(m_definition->initialDelay)) {
        SetDuration();
        m_fade.Init(0.0f);
        m_fade.Start(1.0f, m_definition->fadeInTime);
        PlayOnce();
    } else {
        // Update counts this down and then does the same steps as the branch above.
        m_delayPending = true;
        m_delay.Start(AudioRandomRange(m_definition->initialDelay));
    }
}

void CMetaSound::PlayOnce() {
    const MetaSoundData* d = m_definition;
    // Counted before the early returns below, so a play dropped by solo, distance or the sound
    // limit still uses up one repeat.
    ++m_playCount;
    if (d->flags & META_FLAG_REPEAT) {
        const float interval = AudioRandomRange(d->repeatTime);
        // With repeatTimeFrom 0 the interval runs from the start of this play. Otherwise Update
        // starts it once the sounds are gone.
        if (d->repeatTimeFrom != 0 || interval == 0.0f)
            m_interval.Reset();
        else
            m_interval.Start(interval);
        // Drawn again at each play, so the limit can vary over the instance's life. It is rounded
        // to the nearest whole number, 2.5 giving 3, and a negative draw becomes 0.
        m_repeatLimit = uint32_t(std::lround(std::max(AudioRandomRange(d->repeatCount), 0.0f)));
    }
    const uint64_t solo = AudioEngineSoloFilter();
    if (solo && solo != CategoryToken())
        return;
    const CategoryData* record = m_category ? m_category->GetSettings() : nullptr;
    // Only plays with loopMode 0 are culled by distance; the others start however far away the
    // emitter is.
    if (ISoundEmitter* emitter = m_script->GetSoundEmitter(); emitter && d->loopMode == 0) {
        const float limit = MaxAudibleDistance(d, record);
        if (limit < emitter->GetSubMixDistance(record ? record->outputBussName : 0, d->offsetBone))
            return;
    }
    // Sounds of earlier plays count too, since repeats can overlap.
    if (m_sounds.Count() >= META_SOUND_LIMIT) {
        AudioLogPrint(AUDIO_LOG_WARNING, u"Metasound %s has exceeded sound limit!", TokenText(d->name));
        return;
    }
    if (m_bank || d->playbackMode == PLAYBACK_MODE_DSP_STREAM) {
        // Null because there is no file entry; StartSound then uses a file volume of 1.
        StartSound(nullptr);
    } else if (d->playbackMode == 1) {
        // The iteration's entries: an open external playlist's when it has one.
        for (uint32_t i = 0; i < m_files.FileCount(); ++i)
            StartSound(&m_files.Files()[i]);
    } else if (m_files.Next()) {
        if (const FileNameData* file = m_files.Current())
            StartSound(file);
    }
}

void CMetaSound::StartSound(const FileNameData* file) {
    SoundParams params;
    params.bank = m_bank;
    params.voiceId = m_voiceId;
    params.category = m_category;
    params.metaSoundData = m_definition;
    params.file = file;
    params.fileSource = m_external ? FILE_SOURCE_DISK_EXTERNAL : FILE_SOURCE_PACKED;
    // These values are read at the start of a sound, so a later SetEffect, SetPitch or SetVolume
    // affects only the sounds started after it.
    params.lowPass = m_effect;
    params.pitch = m_pitch;
    // An instance volume of 0.5 and a file volume of 0.8 give 0.4.
    params.volume = m_volume * (file ? file->volume : 1.0f);
    CSound* sound = SoundCreate();
    m_sounds.Add(sound);
    sound->Init(params, this);
    sound->Play();
}

// The sounds stay in the list. Update takes them out once they report that they have finished.
void CMetaSound::StopSounds() {
    for (CSound* sound : m_sounds)
        sound->Stop();
}

// Leaves m_stopped alone, so Update keeps running and can clear out the sounds.
void CMetaSound::StopNow() {
    StopSounds();
    m_ending = false;
    m_playing = false;
}

void CMetaSound::Stop(bool fade) {
    if (m_stopped)
        return;
    if (fade && m_definition && m_definition->fadeOutTime != 0.0f) {
        // A second fading stop does not restart the fade, and a stop during an ending fade leaves
        // that fade to finish.
        if (!m_stopping && !m_ending) {
            m_fade.Start(0.0f, m_definition->fadeOutTime);
            m_stopping = true;
        }
        return;
    }
    // Also cuts short a stop that is still fading. From here on Update returns early, so the
    // sounds stay in the list for Resume.
    m_stopping = false;
    m_stopped = true;
    StopSounds();
}

void CMetaSound::Resume(bool fade) {
    // Nothing to resume, so this acts as an ordinary start request.
    if (!m_stopped && !m_stopping) {
        StartRequest();
        return;
    }
    m_stopped = false;
    m_stopping = false;
    for (CSound* sound : m_sounds)
        sound->Resume();
    // The way back up takes the fade-out time, not the fade-in time.
    m_fade.Start(1.0f, fade && m_definition ? m_definition->fadeOutTime : 0.0f);
}

// Needs a definition from Init. With a fade, the instance goes on playing until Update sees the
// fade finished and calls StopNow.
void CMetaSound::End() {
    // A stopped instance gets no more fade steps from Update, so it has to end at once.
    if (m_definition->fadeOutTime == 0.0f || m_stopped) {
        m_playing = false;
        m_fade.Start(0.0f, 0.0f);
    } else if (!m_ending) {
        m_fade.Start(0.0f, m_definition->fadeOutTime);
        m_ending = true;
    }
}

// Fires the end cue, which a direct call to End does not do.
void CMetaSound::EndNaturally() {
    End();
    if (m_definition->endCue) {
        AudioLogPrint(AUDIO_LOG_INFO, u"Script %s, Metasound %s setting end cue '%s'", m_script->GetPath(),
                      TokenText(m_definition->name), TokenText(m_definition->endCue));
        m_script->TriggerCue(m_definition->endCue, 0.0f);
    }
}

void CMetaSound::Update() {
    const MetaSoundData* d = m_definition;
    if (!d || m_stopped)
        return;
    const uint64_t solo = AudioEngineSoloFilter();
    if (solo && solo != CategoryToken() && !m_ending)
        StopNow();
    if (m_startRequested)
        Start();
    if (m_playing && !m_ending) {
        // A finished stop fade leaves m_playing set, so the instance can be resumed. In the other
        // branch a finished ending fade clears it.
        if (m_stopping && m_fade.timer.Done()) {
            StopSounds();
            m_stopping = false;
            m_stopped = true;
        }
    } else if (m_fade.timer.Done()) {
        StopNow();
    }
    const float seconds = AudioFrameTime();
    if (m_delayPending && !m_ending && !m_stopping) {
        m_delay.Advance(seconds);
        // Without this return, the end check below could find no sounds and end the instance
        // before its first play.
        if (!m_delay.Done())
            return;
        m_delayPending = false;
        m_fade.Init(0.0f);
        m_fade.Start(1.0f, d->fadeInTime);
        // Started only now, so the initial delay does not count towards the play length.
        SetDuration();
        PlayOnce();
    }
    m_duration.Advance(seconds);
    m_fade.Advance(seconds);
    const bool endless = (d->flags & META_FLAG_REPEAT_ENDLESS) != 0;
    if ((d->flags & META_FLAG_REPEAT) && !m_ending && !m_stopping) {
        if (d->repeatTimeFrom == 0) {
            // The limit counts the first play: a limit of 3 gives three plays in all.
            if (m_interval.Done() && (endless || m_playCount < m_repeatLimit))
                PlayOnce();
            m_interval.Advance(seconds);
        } else if (!m_sounds.Count()) {
            // Reached only when no sound is left, so the gap is measured from the end of the last
            // sound. PlayOnce resets the timer, which causes a new interval to be drawn here.
            if (m_interval.elapsed == 0.0f || !m_interval.Running())
                m_interval.Start(AudioRandomRange(d->repeatTime));
            m_interval.Advance(seconds);
            if (m_interval.Done() && (endless || m_playCount < m_repeatLimit))
                PlayOnce();
        }
    }
    m_liveSounds = 0;
    for (uint32_t i = 0; i < m_sounds.Count();) {
        CSound* sound = m_sounds[i];
        sound->Update();
        ++m_liveSounds;
        if (sound->IsFinished()) {
            // The index stays as it is because another sound has moved into this place. The entry
            // goes before the release, so the list never holds a pointer to a deleted sound.
            m_sounds.RemoveAt(i);
            sound->Release();
        } else {
            ++i;
        }
    }
    // With a channelMax of 2 and four active sounds, the last two in the list are stopped.
    if (d->flags & META_FLAG_LIMIT_CHANNELS) {
        uint32_t playing = 0;
        for (CSound* sound : m_sounds)
            playing += sound->IsActive() && !sound->IsFinished();
        // The most recently started sounds give way first.
        for (uint32_t i = m_sounds.Count(); i-- > 0 && playing > d->channelMax;) {
            if (m_sounds[i]->IsActive()) {
                m_sounds[i]->Stop();
                --playing;
            }
        }
    }
    if (m_playing && !m_ending) {
        // An endless repeat is never over by count, so only the duration or a call from outside
        // ends it.
        const bool repeatOver = !(d->flags & META_FLAG_REPEAT) || (!endless && m_playCount >= m_repeatLimit);
        if (m_duration.Done() || (!m_sounds.Count() && repeatOver))
            EndNaturally();
    }
}

bool CMetaSound::HasAudibleSound() const {
    for (const CSound* sound : m_sounds) {
        if (sound->IsActive())
            return true;
    }
    return false;
}

// Finished sounds may still be in the list, so each is asked instead of testing for an empty list.
// One reference is allowed, the holder's own; a stopped instance still has m_playing set and is
// not done.
bool CMetaSound::IsDone() {
    if (m_refCount.count > 1 || m_playing)
        return false;
    for (CSound* sound : m_sounds) {
        if (!sound->IsFinished())
            return false;
    }
    return true;
}

ISoundEmitter* CMetaSound::GetEmitter() {
    return m_script->GetSoundEmitter();
}

// The fade is applied here, on request: a fade at 0.5 and a script volume of 0.8 give 0.4.
float CMetaSound::GetScriptVolume(uint64_t category) {
    return m_fade.current * m_script->GetVolume(category);
}

float CMetaSound::GetScriptPitch() {
    return m_script->GetPitch();
}

float CMetaSound::GetScriptLowPass() {
    return m_script->GetLowPass();
}

float CMetaSound::GetScriptValue() {
    return m_script->GetValue();
}

const float* CMetaSound::GetScriptProperty(uint64_t name) {
    return m_script->GetProperty(name);
}

void CMetaSound::SetScriptProperty(uint64_t name, float value) {
    m_script->SetProperty(name, value);
}

uint32_t CMetaSound::GetSoundPoolCount() {
    return m_script->GetSoundPoolCount();
}

float CMetaSound::GetSoundPoolDelay() {
    return m_script->GetSoundPoolDelay();
}

// Condition 0 means none, and such an entry passes.
bool CMetaSound::Check(uint64_t condition) {
    return !condition || MusicEvaluateCondition(condition) != 0;
}

}  // namespace Audio
