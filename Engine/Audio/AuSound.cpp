/*
 * Plays one sound at a time through the audio device and limits how many sounds an emitter may
 * start. Init checks distance and the emitter's pool, then StartLoad begins loading. Update,
 * called each frame, drives the rest as a state machine: loading, opening, ready, playing, with
 * suspended for sounds out of range and stopped as the end. Play, Pause and FadeOut mostly set
 * flags that Update acts on later, and Apply pushes the combined volume, pitch and filter values
 * to the channel. The pool functions at the end count live sounds per emitter from one frame to
 * the next, so they depend on Update running for each sound.
 */
#include "Engine/Audio/AuSound.h"

#include "Engine/Audio/AuBank.h"
#include "Engine/Audio/AuCache.h"
#include "Engine/Audio/AuContext.h"
#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuMixer.h"
#include "Engine/Audio/AuSettings.h"
#include "Engine/Audio/Dsp/AuDsp.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/Packfile/PackChunkData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Audio {

namespace {

constexpr uint32_t AUDIO_MEM_CATEGORY = 29;
// Compared with the length of the loaded data; a length of exactly 10 is still played from memory
// without the stream flag.
constexpr float STREAM_LONGER_THAN = 10.0f;
constexpr float VOICE_END_DELAY = 0.25f;
// Suspension needs 1.1 times the audible distance, while waking needs less than 1.0 times. With a
// limit of 50, a sound suspends beyond 55 and returns below 50, so one hovering near the edge does
// not flip every frame.
constexpr float SUSPEND_FACTOR = 1.1f;
constexpr float LOW_PASS_OPEN_HZ = 20000.0f;
// Used only to choose between cases in CreateSource; it is masked off before the flags reach the
// device.
constexpr uint8_t SOURCE_FLAG_VOICE = 0x20;

// Accepts only a distance envelope whose last point is near silence (0.05 or less), since only
// then does the last offset mark where the sound stops being heard. On false, the caller's
// distance is left untouched.
bool IsDistanceEnvelope(const DynamicParamData& param, float* distance) {
    if (param.type != 2 || !param.envelopeData || param.envelopeData->offsetType != ENVELOPE_DISTANCE)
        return false;
    const PackArray<EnvelopePointData>& points = param.envelopeData->envelopePoint;
    if (!points.count || !points.data || points.data[points.count - 1].value > 0.05f)
        return false;
    *distance = points.data[points.count - 1].offset;
    return true;
}

}  // namespace

// The two volume curves are multiplied in Apply, so the sound is inaudible as soon as either one
// fades out, and the smaller distance wins. If A ends at 40 and B at 60, the result is 40. A curve
// that does not qualify keeps the no-limit value and so does not shorten the other.
float MaxAudibleDistance(const MetaSoundData* definition, const CategoryData* category) {
    const AttenuationData* attenuation =
        definition && definition->attenuation ? definition->attenuation : category ? category->attenuation : nullptr;
    if (!attenuation)
        return SOUND_NO_LIMIT_DISTANCE;
    float a = SOUND_NO_LIMIT_DISTANCE, b = SOUND_NO_LIMIT_DISTANCE;
    const bool hasA = IsDistanceEnvelope(attenuation->volumeA, &a);
    const bool hasB = IsDistanceEnvelope(attenuation->volumeB, &b);
    return hasA || hasB ? std::min(a, b) : SOUND_NO_LIMIT_DISTANCE;
}

// The returned sound already carries one reference, which the caller must give back with Release.
CSound* SoundCreate() {
    CSound* sound = MEM_NEW(MEM_ARENA_AUDIO, AUDIO_MEM_CATEGORY, CSound)();
    sound->AddRef();
    return sound;
}

CSound::CSound() {
    m_fade.Init(1.0f);
}

// Stop comes first so that the channel is no longer playing when its effects, its source and its
// data are let go.
CSound::~CSound() {
    Stop();
    DropEffects();
    if (m_emitter)
        m_emitter->Release();
    m_emitter = nullptr;
    ReleaseData();
}

// StartLoad hands this object to the device as the read callback for generated sounds, so such a
// sound streams only zeros and anything audible has to come from elsewhere in the channel.
void CSound::Read(uint32_t, void* buffer, uint32_t bytes) {
    std::memset(buffer, 0, bytes);
}

void CSound::AddRef() {
    RefCountIncrement(&m_refCount);
}

// Dropping the last reference deletes the object, so the caller must not touch it afterwards.
void CSound::Release() {
    ASSERTMSG(m_refCount.count, "m_refCount.count");
    if (RefCountDecrement(&m_refCount) == 0)
        MemDelete(this);
}

const CategoryData* CSound::CategoryRecord() const {
    return m_params.category ? m_params.category->GetSettings() : nullptr;
}

uint64_t CSound::OutputBuss() const {
    const CategoryData* record = CategoryRecord();
    return record ? record->outputBussName : 0;
}

// The result points into m_display, which the next call rewrites, so use it at once and do not
// keep it. Sounds without a file name, such as bank voices, get the text passed in.
const wchar* CSound::DisplayName(const wchar* none) {
    if (!m_fileName[0])
        return none;
    FileMakeIdName(m_fileName, m_display, SOUND_DATA_NAME_CHARS);
    return m_display;
}

// The meta-sound's own attenuation where its flags claim the parameter,
// else the category's; neither is a data fault, logged once.
const AttenuationData* CSound::Attenuation(uint32_t bit) {
    const MetaSoundData* meta = m_params.metaSoundData;
    if (meta->attenuation && (meta->flags & (bit | META_FLAG_OWN_ATTENUATION)))
        return meta->attenuation;
    const CategoryData* record = CategoryRecord();
    if (record && record->attenuation)
        return record->attenuation;
    if (!m_attenuationLogged) {
        AudioLogPrint(AUDIO_LOG_ERROR, u"CSound: No attenuation data for sound %s; using defaults",
                      DisplayName(u"<Voice or DSP>"));
        m_attenuationLogged = true;
    }
    return nullptr;
}

// Ends in one of four ways: loading has begun, the sound is suspended because it is too far away,
// the pool refused it and nothing is loaded, or the owner was told through SoundFailed. The
// emitter reference taken here is held until the destructor, except in listener mode.
void CSound::Init(const SoundParams& params, ISoundOwner* owner) {
    ASSERTMSG(owner, "parent");
    ASSERTMSG(params.metaSoundData, "metaSoundData");
    m_params = params;
    m_owner = owner;
    m_emitter = owner->GetEmitter();
    if (m_emitter)
        m_emitter->AddRef();
    const MetaSoundData* meta = params.metaSoundData;
    if (!params.bank && meta->playbackMode != PLAYBACK_MODE_DSP_STREAM) {
        wchar name[SOUND_DATA_NAME_CHARS];
        NPackFile::PackCopyString(params.file ? params.file->fileName : nullptr, name, SOUND_DATA_NAME_CHARS);
        // Cleared first so that a missing or empty name leaves it empty and reaches the failure
        // branch below.
        m_fileName[0] = 0;
        if (name[0])
            AudioResolvePath(name, m_fileName, SOUND_DATA_NAME_CHARS, nullptr);
        // A name that resolves to no path (above the root, invalid) names no file either.
        if (!m_fileName[0]) {
            AudioLogPrint(AUDIO_LOG_WARNING, u"CSound: Could not initialize sound.  No valid filename.");
            owner->SoundFailed(this);
            return;
        }
    }
    AudioLogPrint(AUDIO_LOG_INFO, u"CSound: Initializing sound %s", DisplayName(u"<Voice or DSP>"));

    m_maxDistance = MaxAudibleDistance(meta, CategoryRecord());

    // A sound placed around the listener has no use for the emitter; dropping it also exempts the
    // sound from the range check, the pool and suspension.
    if (meta->positionMode == POSITION_MODE_LISTENER && m_emitter) {
        m_emitter->Release();
        m_emitter = nullptr;
    }
    // Starts out suspended instead of loading data that could not be heard. Update calls StartLoad
    // once the distance falls below the limit, and that path does not ask the pool again.
    if (m_emitter && GetDistance() > m_maxDistance) {
        Suspend();
        return;
    }
    if (m_emitter && !SoundPoolAllowStart(m_emitter->GetToken(), owner->GetSoundPoolCount(),
                                          owner->GetSoundPoolDelay()))
        return;
    StartLoad();
}

// Runs for a new sound and again when a suspended one wakes, so no data may be held on entry.
// Generated and external sounds go straight to the opening state without m_data; all others load
// data first and get their source later from CreateSource.
void CSound::StartLoad() {
    ASSERTMSG(!m_data, "!m_data");
    // Starts silent; PrepareChannel then raises the level to 1 over the fade-in time.
    m_fade.Init(0.0f);
    m_fading = false;
    const MetaSoundData* meta = m_params.metaSoundData;
    IDevice* device = AudioDevice();
    if (meta->playbackMode == PLAYBACK_MODE_DSP_STREAM) {
        m_state = SOUND_OPENING;
        HSound sound = nullptr;
        if (!device->CreateSoundFromMemory(static_cast<IReadCallback*>(this), 0, SOUND_FLAG_GENERATED, &sound)) {
            m_state = SOUND_STOPPED;
            AudioLogPrint(AUDIO_LOG_ERROR, u"CSound: Could not create DSP source.  Device source creation error.");
            return;
        }
        m_source = SoundSourceCreate();
        m_source->SetSound(sound);
        return;
    }
    if (m_params.fileSource == FILE_SOURCE_DISK_EXTERNAL) {
        m_state = SOUND_OPENING;
        HSound sound = nullptr;
        if (!m_params.file || m_params.file->audioType != 1) {
            // Only files outside the game data are streamed from disk.
            AudioLogPrint(AUDIO_LOG_ERROR, u"We should only be streaming external audio files.");
            m_state = SOUND_STOPPED;
            return;
        }
        if (!device->CreateSoundFromFile(m_fileName, SOUND_FLAG_STREAM, &sound)) {
            m_state = SOUND_STOPPED;
            AudioLogPrint(AUDIO_LOG_ERROR, u"CSound: Could not create source %s.  Device error", DisplayName(u"<DSP Stream>"));
            return;
        }
        const CategoryData* record = CategoryRecord();
        // The 64-bit category name is split into two 32-bit halves for the key: low half first,
        // then high.
        const uint64_t category = record ? record->name : 0;
        m_source = SoundSourceCreate();
        m_source->SetKey(m_fileName, uint32_t(category), uint32_t(category >> 32), SOUND_FLAG_STREAM, sound);
        return;
    }
    m_state = SOUND_LOADING;
    if (m_params.bank) {
        m_data = SoundDataCreate();
        if (!m_data->LoadFromBank(m_params.bank, m_params.voiceId)) {
            m_data->Release();
            m_data = nullptr;
        } else {
            CacheAdd(m_data, true);
        }
    } else {
        // The key holds no category, so sounds of different categories share the same file data.
        // Sources, in contrast, are keyed by category, because OpenChannel sets the sound group on
        // the source's sound.
        m_data = static_cast<CSoundData*>(CacheAcquire(CACHE_SOUND_DATA, m_fileName, 0, 0, 0));
        if (!m_data) {
            m_data = SoundDataCreate();
            if (!m_data->LoadFile(m_fileName)) {
                m_data->Release();
                m_data = nullptr;
            } else {
                AudioLogPrint(AUDIO_LOG_INFO, u"Adding sound %s to cache.", DisplayName(u"<Voice or DSP>"));
                CacheAdd(m_data, false);
            }
        }
    }
    if (!m_data) {
        m_state = SOUND_STOPPED;
        m_owner->SoundFailed(this);
    }
}

// Called by Update once the data is loaded, with the state already set to opening. On failure it
// sets the stopped state, which is how Update learns of it; a cache hit or a new source leaves the
// state alone.
void CSound::CreateSource() {
    const MetaSoundData* meta = m_params.metaSoundData;
    const bool voice = m_params.bank != nullptr;
    uint8_t flags = 0;
    if (voice) {
        flags = SOURCE_FLAG_VOICE;
    } else if ((m_params.file && m_params.file->audioType == 1) || m_data->Length() > STREAM_LONGER_THAN) {
        flags = SOUND_FLAG_STREAM;
    }
    if (m_data->Format() == 2 || meta->loopMode == 2)
        flags |= SOUND_FLAG_DECODE;
    if (m_emitter)
        flags |= SOUND_FLAG_3D;
    const CategoryData* record = CategoryRecord();
    const uint64_t category = record ? record->name : 0;
    const wchar* name = voice ? m_params.bank->Name() : m_fileName;
    // A voice is told apart from others in its bank by its id, so the id takes the place of the
    // flags in the key.
    const uint32_t keyFlags = voice ? m_params.voiceId : flags;
    // Only plain file sounds reuse a cached source. Streams and voices get a new one each time,
    // and they are also the ones added below with true.
    if (!(flags & SOUND_FLAG_STREAM) && !voice && m_params.file) {
        m_source = static_cast<CSoundSource*>(
            CacheAcquire(CACHE_SOUND_SOURCE, name, uint32_t(category), uint32_t(category >> 32), keyFlags));
        if (m_source)
            return;
    }
    HSound sound = nullptr;
    const uint8_t* bytes = m_data->Data();
    if (!bytes ||
        !AudioDevice()->CreateSoundFromMemory(bytes, m_data->GetSize(), uint8_t(flags & ~SOURCE_FLAG_VOICE), &sound)) {
        m_state = SOUND_STOPPED;
        AudioLogPrint(AUDIO_LOG_ERROR, u"Could not create source %s.  Device source creation error.",
                      DisplayName(u"<DSP Stream>"));
        return;
    }
    m_source = SoundSourceCreate();
    m_source->SetKey(name, uint32_t(category), uint32_t(category >> 32), keyFlags, sound);
    CacheAdd(m_source, (flags & (SOUND_FLAG_STREAM | SOURCE_FLAG_VOICE)) != 0);
}

// Gets a paused channel for an opened source and moves to ready. Nothing is heard until
// PrepareChannel starts the channel, so all settings can be made first.
bool CSound::OpenChannel() {
    const MetaSoundData* meta = m_params.metaSoundData;
    IDevice* device = AudioDevice();
    const uint64_t buss = OutputBuss();
    HChannelGroup group = MixerBussGroup(buss);
    if (m_emitter && meta->positionMode != POSITION_MODE_LISTENER) {
        // The emitter's sub-mix group is hung under the buss group, and the sound plays into the
        // sub-mix. Without a sub-mix it plays straight into the buss group.
        if (HChannelGroup sub = m_emitter->GetSubMixGroup(buss, meta->offsetBone)) {
            if (group)
                device->AddChannelGroup(group, sub);
            group = sub;
        }
    }
    if (m_params.category)
        device->SetSoundGroup(m_source->Sound(), m_params.category->GetSoundGroup());
    int error = PLAY_ERROR_NONE;
    if (!device->PlaySoundPaused(m_source->Sound(), group, &m_channel, &error)) {
        m_channel = nullptr;
        // Running into the category limit is an expected result, so it is logged as information
        // and not as a warning.
        if (error == PLAY_ERROR_CATEGORY_LIMIT)
            AudioLogPrint(AUDIO_LOG_INFO, u"CSound: Reached category limit with sound file %s", DisplayName(u"<DSP Stream>"));
        else
            AudioLogPrint(AUDIO_LOG_WARNING, u"CSound: Could not create audio channel from file %s",
                          DisplayName(u"<DSP Stream>"));
        m_state = SOUND_STOPPED;
        return false;
    }
    device->SetChannelPriority(m_channel, meta->channelPriority);
    m_state = SOUND_READY;
    return true;
}

// Needs an open channel. m_effects owns the effect and DropEffects destroys it; pointers such as
// m_voiceEffect are only shortcuts to entries in that list.
CDsp* CSound::AddEffect(uint32_t type) {
    CDsp* effect = DspCreate(type, reinterpret_cast<uintptr_t>(this));
    AudioDevice()->AddChannelDsp(m_channel, effect->m_dsp);
    m_effects.Add(effect);
    return effect;
}

void CSound::ListenerPlace(float* out) const {
    float listener[3];
    AudioEngineListenerPosition(listener);
    const float scale = AudioWorldScale();
    for (int i = 0; i < 3; ++i)
        out[i] = listener[i] * scale - m_relative[i];
}

// Called from Update when the sound is ready and Play has been requested. It starts playback from
// the beginning, including after a suspension: play time, fade and parameters are all set up anew.
void CSound::PrepareChannel() {
    const MetaSoundData* meta = m_params.metaSoundData;
    IDevice* device = AudioDevice();
    m_playTime.Reset();
    m_volumeParam.Setup(this, &meta->volume, 0.0f, 1.0f, 1.0f);
    m_pitch.Setup(this, &meta->pitch, 0.25f, 4.0f, 1.0f);
    m_pan.Setup(this, &meta->pan, -1.0f, 1.0f, 0.0f);
    // Apply changes this only for sounds with an emitter, so others keep a factor of 1 in the
    // volume product.
    m_occlusionMix = 1.0f;
    m_fade.Start(1.0f, meta->channelFadeIn);
    // loopCount counts plays while the device counts repeats: 1 gives 0 and 3 gives 2. The value
    // -1 stands for endless looping, and a loopCount of 0 yields it too.
    device->SetChannelLoopCount(m_channel, (meta->flags & META_FLAG_LOOP_FOREVER) ? -1 : int(meta->loopCount) - 1);
    device->SetChannelLoopMode(m_channel, meta->loopMode);
    // Generated and external sounds have no m_data, hence the null test here and at the start
    // delay below.
    if (m_data && m_data->HasLoopPoints())
        device->SetChannelLoopPoints(m_channel, m_data->LoopStart(), m_data->LoopEnd());
    device->SetChannelRelative(m_channel, meta->positionMode);
    device->SetChannel3d(m_channel, m_emitter || meta->positionMode != 0);
    if (meta->positionMode != 0) {
        // The offset is drawn once per start. Its length is kept because GetDistance reports it
        // for listener-placed sounds.
        AudioRandomOffset(meta->positionOffsetAngle, meta->positionRange, m_relative);
        m_relativeLength =
            std::sqrt(m_relative[0] * m_relative[0] + m_relative[1] * m_relative[1] + m_relative[2] * m_relative[2]);
        float position[3];
        ListenerPlace(position);
        device->SetChannelPosition(m_channel, position);
    }
    const AttenuationData* doppler = Attenuation(META_FLAG_OWN_DOPPLER);
    device->SetChannelDopplerLevel(m_channel, doppler ? doppler->doppler : 1.0f);
    // Each row is resolved on its own, so one sound can take its low pass from the meta-sound and
    // its reverb from the category. The fallbacks have no effect on the mix: 0 for filters and
    // spread, 1 for gains.
    struct {
        AuDynamicParam* param;
        uint32_t bit;
        size_t offset;
        float fallback;
    } const table[] = {
        {&m_lowPass, META_FLAG_OWN_LOWPASS, offsetof(AttenuationData, lowPass), 0.0f},
        {&m_highPass, META_FLAG_OWN_HIGHPASS, offsetof(AttenuationData, highPass), 0.0f},
        {&m_pan3D, META_FLAG_OWN_PAN3D, offsetof(AttenuationData, pan3D), 1.0f},
        {&m_reverb, META_FLAG_OWN_REVERB, offsetof(AttenuationData, reverb), 1.0f},
        {&m_spread3D, META_FLAG_OWN_SPREAD3D, offsetof(AttenuationData, spread3D), 0.0f},
        {&m_volumeA, META_FLAG_OWN_VOLUMEA, offsetof(AttenuationData, volumeA), 1.0f},
        {&m_volumeB, META_FLAG_OWN_VOLUMEB, offsetof(AttenuationData, volumeB), 1.0f},
    };
    for (const auto& row : table) {
        const AttenuationData* source = Attenuation(row.bit);
        const auto* data = source ? reinterpret_cast<const DynamicParamData*>(
                                        reinterpret_cast<const char*>(source) + row.offset)
                                  : nullptr;
        // Without data the parameter gets no owner either and rests on its fallback.
        row.param->Setup(data ? this : nullptr, data, 0.0f, 1.0f, row.fallback);
    }
    if (!AudioRangeIsZero(meta->startTimeOffset)) {
        const float offset = AudioRandomRange(meta->startTimeOffset);
        AudioLogPrint(AUDIO_LOG_INFO, u"CSound: Setting time offset of %f for file %s", double(offset),
                      DisplayName(u"<DSP Stream>"));
        device->SetChannelTime(m_channel, offset);
    }
    if (!AudioEngineNoDsp()) {
        if (m_params.bank) {
            m_voiceEffect = AddEffect(DSP_VOICE);
            device->SetChannelEndDelay(m_channel, VOICE_END_DELAY);
        }
        // Sounds with an emitter get no low-pass effect; for them Apply feeds the same openness
        // into the channel's occlusion.
        if (!m_emitter)
            m_lowPassEffect = AddEffect(DSP_LOWPASS_SIMPLE);
        m_highPassEffect = AddEffect(DSP_HIGHPASS_SIMPLE);
    }
    if (m_data && m_data->Offset() != 0.0f)
        device->SetChannelStartDelay(m_channel, m_data->Offset());
    Apply();  // the first values before the channel is heard
    device->StartChannel(m_channel);
    AudioLogPrint(AUDIO_LOG_INFO, u"CSound: Playing sound %s", DisplayName(u"<DSP Stream>"));
    m_state = SOUND_PLAYING;
    m_active = device->GetChannelPlayState(m_channel) == PLAY_PLAYING;
}

// Combines sound, category, owner and emitter values and writes them to the channel, so m_channel
// must be valid. It runs once before the start and then on each playing frame.
void CSound::Apply() {
    const MetaSoundData* meta = m_params.metaSoundData;
    IDevice* device = AudioDevice();
    ICategory* category = m_params.category;
    const float nonFocus = category ? category->GetParam1() : 1.0f;
    const float catLowPass = category ? category->GetParam2() : 0.0f;
    const float catHighPass = category ? category->GetParam3() : 0.0f;
    const float catDirect = category ? category->GetParam4() : 0.0f;
    const float catRoom = category ? category->GetParam5() : 0.0f;
    const CategoryData* record = CategoryRecord();

    if (m_voiceEffect)
        m_owner->SetScriptProperty(VOICE_LEVEL_PROPERTY, DspGetParameter(m_voiceEffect, 0));
    // Each source closes the filter by its share of what is still open. Two sources at 0.5 leave
    // 0.25, which puts the cutoff at 5000 Hz.
    const float openness = (1.0f - catLowPass) * (1.0f - m_params.lowPass) * (1.0f - m_lowPass.value) *
                           (1.0f - m_owner->GetScriptLowPass());
    if (m_lowPassEffect)
        DspSetParameter(m_lowPassEffect, 0, openness * LOW_PASS_OPEN_HZ, 0.0f);
    if (m_highPassEffect)
        DspSetParameter(m_highPassEffect, 0, AudioHighPassCutoff(1.0f - (1.0f - catHighPass) * (1.0f - m_highPass.value)),
                        0.0f);
    if (meta->positionMode == POSITION_MODE_LISTENER) {
        // Placed again on every call so that the sound moves along with the listener.
        float position[3];
        ListenerPlace(position);
        device->SetChannelPosition(m_channel, position);
    } else if (m_emitter) {
        // Blends from the category's value up to 1 by the emitter's value: 0.2 with an emitter
        // value of 0.5 gives 0.6. Without a category the result is 1.
        m_occlusionMix = nonFocus + m_emitter->GetValue() * (1.0f - nonFocus);
        if (!(meta->flags & META_FLAG_NO_OCCLUSION)) {
            const float o = m_emitter->GetSubMixOcclusion(OutputBuss(), meta->offsetBone);
            // Merges real occlusion with the low-pass openness. Occlusion 0.5 with openness 0.5
            // gives 0.75; with openness 1 it stays 0.5.
            const float occlusion = 1.0f - (1.0f - o) * openness;
            device->SetChannelOcclusion(m_channel, occlusion, occlusion);
        }
    }
    // Pitch changes are added as differences from 1, not multiplied: 1.5, 1.2 and 0.9 give 1.6.
    // The sum is then held between 0.25 and 4.
    const float ratio = std::clamp(
        (m_params.pitch - 1.0f) + (m_pitch.value - 1.0f) + (m_owner->GetScriptPitch() - 1.0f) + 1.0f, 0.25f, 4.0f);
    for (CDsp* effect : m_effects)
        DspUpdate(effect);
    device->SetChannelPitch(m_channel, ratio);
    device->SetChannelPan(m_channel, m_pan.value);
    // A plain product, so any single factor of 0 silences the sound.
    m_volume = m_fade.current * (category ? category->GetVolume() : 1.0f) * m_volumeB.value * m_volumeA.value *
               m_volumeParam.value * m_occlusionMix * m_owner->GetScriptVolume(record ? record->name : 0) *
               m_params.volume;
    device->SetChannelVolume(m_channel, m_volume);
    // The reverb gain is turned into millibels first, which is why the category's room level is
    // added and not multiplied.
    device->SetChannelReverbLevels(m_channel, catDirect, AudioGainToMillibels(m_reverb.value) + catRoom);
    if (m_emitter || meta->positionMode == POSITION_MODE_LISTENER) {
        device->SetChannelPanLevel(m_channel, m_pan3D.value);
        device->SetChannelSpread(m_channel, m_spread3D.value);
    }
}

// Only sounds that loop forever, or that carry both flag bits tested here, may be suspended, and
// only if their play length range is not zero. Others keep playing however far away they are.
bool CSound::SuspensionTest() {
    const MetaSoundData* meta = m_params.metaSoundData;
    const bool endless = meta->loopMode != 0 && (meta->flags & META_FLAG_LOOP_FOREVER);
    const bool qualifies = (endless || ((meta->flags & 0x4) && (meta->flags & 0x8))) &&
                           !AudioRangeIsZero(meta->playLength);
    return qualifies && GetDistance() > SUSPEND_FACTOR * m_maxDistance;
}

void CSound::DropEffects() {
    for (CDsp* effect : m_effects)
        DspDestroy(effect);
    m_effects.SetCount(0);
    // These point at effects just destroyed, and Apply tests them for null before use.
    m_voiceEffect = m_lowPassEffect = m_highPassEffect = nullptr;
}

void CSound::ReleaseData() {
    // The kit sound goes before the data it plays from.
    if (m_source)
        m_source->Release();
    m_source = nullptr;
    if (m_data)
        m_data->Release();
    m_data = nullptr;
}

// Gives up channel, effects, source and data but keeps the emitter, which is needed to measure the
// distance for waking. m_active is left as it was, so a sound that was playing starts again by
// itself. Clearing m_data also meets the assertion in StartLoad.
void CSound::Suspend() {
    DropEffects();
    if (m_channel)
        AudioDevice()->StopChannel(m_channel);
    m_channel = nullptr;
    ReleaseData();
    m_state = SOUND_SUSPENDED;
    AudioLogPrint(AUDIO_LOG_INFO, u"CSound: Suspending sound %s at %f / %f distance", DisplayName(u"<Voice or DSP>"),
                  double(GetDistance()), double(m_maxDistance));
}

// Only records the request; the channel starts in a later Update once the sound is ready. Clearing
// m_fading cancels the stop that would follow a fade-out.
void CSound::Play() {
    m_active = true;
    m_fading = false;
}

// The channel may not exist yet. The flag alone is enough then, because Update returns early while
// paused and does not advance loading, fades or play time.
void CSound::Pause() {
    if (m_paused)
        return;
    m_paused = true;
    if (m_channel)
        AudioDevice()->SetChannelPaused(m_channel, 1);
}

void CSound::Resume() {
    if (!m_paused)
        return;
    m_paused = false;
    if (m_channel)
        AudioDevice()->SetChannelPaused(m_channel, 0);
}

// Source, data and effects stay until the destructor. Play cannot revive a stopped sound, as
// Update clears m_active again in that state.
void CSound::Stop() {
    if (m_channel)
        AudioDevice()->StopChannel(m_channel);
    m_channel = nullptr;
    m_active = false;
    m_fading = false;
    m_state = SOUND_STOPPED;
}

// With no fade time the sound stops at once. Otherwise UpdatePlaying stops it when the fade timer
// is done, and repeated calls do not restart a running fade.
void CSound::FadeOut() {
    const float seconds = m_params.metaSoundData ? m_params.metaSoundData->channelFadeOut : 0.0f;
    if (seconds == 0.0f) {
        Stop();
    } else if (!m_fading) {
        m_fading = true;
        m_fade.Start(0.0f, seconds);
    }
}

// True when no one but a single holder refers to the sound and nothing is pending. Loading and
// opening sounds are kept, as are suspended ones, which may still wake. A source that is not ready
// also holds the answer back.
bool CSound::IsFinished() {
    if (m_refCount.count > 1 || m_active)
        return false;
    if (m_state == SOUND_LOADING || m_state == SOUND_OPENING || m_state == SOUND_SUSPENDED)
        return false;
    return !m_source || m_source->IsReady();
}

void CSound::Update() {
    // The cache calls and the pool count come before the pause test, so a paused sound still
    // occupies its place in the emitter's pool.
    if (m_source)
        CacheRelease(m_source);
    if (m_data)
        CacheRelease(m_data);
    if (m_emitter)
        SoundPoolCountActive(m_emitter->GetToken());
    if (m_paused)
        return;
    IDevice* device = AudioDevice();
    switch (m_state) {
        // The first cases fall through on purpose: data that finishes loading can be opened, given
        // a channel and started within one call.
        case SOUND_STOPPED:
            m_active = false;
            return;
        case SOUND_LOADING: {
            const int result = m_data->Poll();
            if (result == SOUND_DATA_LOADING)
                return;
            if (result == SOUND_DATA_FAILED) {
                ReleaseData();
                m_state = SOUND_STOPPED;
                m_owner->SoundFailed(this);
                return;
            }
            m_state = SOUND_OPENING;
            CreateSource();
            // CreateSource reports failure only through the state, so it has to be read again
            // here.
            if (m_state != SOUND_OPENING)
                return;
            [[fallthrough]];
        }
        case SOUND_OPENING: {
            if (!m_source || !m_source->Sound()) {
                m_state = SOUND_STOPPED;
                return;
            }
            const int open = m_source->OpenState();
            if (open == OPEN_OPENING || open == OPEN_NONE)
                return;
            if (open == OPEN_FAILED) {
                AudioLogPrint(AUDIO_LOG_ERROR, u"CSound: Could not create audio source from file %s",
                              DisplayName(u"<DSP Stream>"));
                m_state = SOUND_STOPPED;
                return;
            }
            if (!OpenChannel())
                return;
            [[fallthrough]];
        }
        case SOUND_READY:
            // The channel can vanish while waiting for Play; the sound then ends instead of using
            // a dead handle.
            if (!m_channel || device->GetChannelPlayState(m_channel) == PLAY_NO_CHANNEL) {
                Stop();
                return;
            }
            if (m_active)
                PrepareChannel();
            return;
        case SOUND_PLAYING:
            UpdatePlaying();
            return;
        case SOUND_SUSPENDED:
            if (GetDistance() < m_maxDistance) {
                AudioLogPrint(AUDIO_LOG_INFO, u"CSound: Reinitializing sound %s at %f / %f distance",
                              DisplayName(u"<Voice or DSP>"), double(GetDistance()), double(m_maxDistance));
                StartLoad();
            }
            return;
        default:
            return;
    }
}

void CSound::UpdatePlaying() {
    IDevice* device = AudioDevice();
    if (!m_channel || device->GetChannelPlayState(m_channel) == PLAY_NO_CHANNEL) {
        Stop();
        return;
    }
    if (!m_active)
        return;
    if (m_emitter)
        SoundPoolKeepAlive(m_emitter->GetToken());
    // Tested before the fade advances, so the frame that completes the fade is still applied at
    // its final level and the stop follows one update later.
    if (m_fading && m_fade.timer.Done()) {
        Stop();
        return;
    }
    const float seconds = AudioFrameTime();
    m_playTime.Advance(seconds);
    m_fade.Advance(seconds);
    for (AuDynamicParam* param : {&m_pan, &m_reverb, &m_volumeParam, &m_volumeA, &m_volumeB, &m_pan3D, &m_pitch,
                                  &m_spread3D, &m_lowPass, &m_highPass})
        param->Advance(seconds);
    // Suspend clears the channel, so this must return before Apply.
    if (m_emitter && m_params.metaSoundData->positionMode != POSITION_MODE_LISTENER && SuspensionTest()) {
        Suspend();
        return;
    }
    Apply();
    m_active = device->GetChannelPlayState(m_channel) == PLAY_PLAYING;
    // A channel that is no longer playing goes back to ready, where it waits for another Play or
    // stops once the device reports no channel.
    if (!m_active)
        m_state = SOUND_READY;
}

// Listener-placed sounds report the length of their random offset. With no emitter the distance is
// 0, which never counts as out of range.
float CSound::GetDistance() {
    const MetaSoundData* meta = m_params.metaSoundData;
    if (meta && meta->positionMode == POSITION_MODE_LISTENER)
        return m_relativeLength;
    if (m_emitter && meta)
        return m_emitter->GetSubMixDistance(OutputBuss(), meta->offsetBone);
    return 0.0f;
}

const float* CSound::GetGlobalProperty(uint64_t name) {
    return m_owner ? m_owner->GetGlobalProperty(name) : nullptr;
}

float CSound::GetScriptValue() {
    return m_owner ? m_owner->GetScriptValue() : 0.0f;
}

const float* CSound::GetScriptProperty(uint64_t name) {
    return m_owner ? m_owner->GetScriptProperty(name) : nullptr;
}

// Gives 0 straight ahead, 90 to the side and 180 behind, but follows the dot product linearly and
// so is not the true angle in between: at 60 degrees the dot is 0.5 and the result is 45.
float CSound::GetAngle() {
    const MetaSoundData* meta = m_params.metaSoundData;
    const bool listenerPlaced = meta && meta->positionMode == POSITION_MODE_LISTENER;
    if (!m_emitter && !listenerPlaced)
        return 0.0f;
    float position[3];
    if (m_emitter && !listenerPlaced) {
        m_emitter->GetSubMixPosition(OutputBuss(), meta->offsetBone, position);
    } else {
        AudioEnginePlayerPosition(position);
        for (int i = 0; i < 3; ++i)
            position[i] += m_relative[i];
    }
    float listener[3], forward[3];
    AudioEngineListenerPosition(listener);
    AudioEngineListenerForward(forward);
    float d[3] = {position[0] - listener[0], position[1] - listener[1], position[2] - listener[2]};
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // When source and listener coincide there is no direction to normalize; the dot stays near 0
    // and the result is about 90.
    if (length >= 1e-6f) {
        for (float& v : d)
            v /= length;
    }
    const float dot = forward[0] * d[0] + forward[1] * d[1] + forward[2] * d[2];
    return std::clamp(180.0f - (dot * 0.5f + 0.5f) * 180.0f, 0.0f, 180.0f);
}

// ---------------------------------------------------------------------------
// Sound pools.

struct SoundPool {
    // Never 0 in a stored pool, since a zero token skips pooling altogether.
    uint64_t emitter = 0;
    uint32_t maxSounds = 16;
    float delay = 0.0f;
    AuTimer delayTimer;
    AuTimer keepAlive;
    // The number the limit is tested against: sounds counted in the last frame plus starts allowed
    // since then.
    uint32_t previous = 0;
    // Filled by the sounds' updates during this frame and moved into previous by SoundPoolUpdate.
    uint32_t current = 0;
};

namespace {

constexpr float POOL_KEEP_ALIVE = 30.0f;

// Holds pointers to separately allocated pools, which must be freed when their entry is removed.
TFArray<SoundPool*>& Pools() {
    static TFArray<SoundPool*> s_pools;
    return s_pools;
}

SoundPool* FindPool(uint64_t emitter) {
    for (SoundPool* pool : Pools()) {
        if (pool->emitter == emitter)
            return pool;
    }
    return nullptr;
}

}  // namespace

// A zero emitter or a zero limit means no restriction. The limit and delay are taken from the call
// that creates the pool; later calls with other values do not change them while the pool lives.
bool SoundPoolAllowStart(uint64_t emitter, uint32_t maxSounds, float delay) {
    if (!emitter || !maxSounds)
        return true;
    SoundPool* pool = FindPool(emitter);
    if (!pool) {
        pool = MEM_NEW(MEM_ARENA_AUDIO, AUDIO_MEM_CATEGORY, SoundPool)();
        pool->emitter = emitter;
        pool->maxSounds = maxSounds;
        pool->delay = delay;
        pool->keepAlive.Start(POOL_KEEP_ALIVE);
        Pools().Add(pool);
    }
    const bool delayed = pool->delay != 0.0f && pool->delayTimer.Running() && !pool->delayTimer.Done();
    // With a limit of 2 and two sounds counted, a third is refused. A refusal changes nothing in
    // the pool, so repeated attempts do not lengthen the delay or keep the pool alive.
    if (pool->previous >= pool->maxSounds || delayed)
        return false;
    pool->delayTimer.Start(pool->delay);
    // Counted at once, so several starts within one frame cannot exceed the limit together.
    ++pool->previous;
    pool->keepAlive.Start(POOL_KEEP_ALIVE);
    return true;
}

void SoundPoolCountActive(uint64_t emitter) {
    if (SoundPool* pool = emitter ? FindPool(emitter) : nullptr)
        ++pool->current;
}

// Called for playing sounds only, so a long-running sound does not lose its pool although nothing
// new starts.
void SoundPoolKeepAlive(uint64_t emitter) {
    if (SoundPool* pool = emitter ? FindPool(emitter) : nullptr)
        pool->keepAlive.Start(POOL_KEEP_ALIVE);
}

// Must run once per frame after the sounds have been updated. A second run without those updates
// in between would set previous to 0 and let too many sounds start.
void SoundPoolUpdate() {
    const float seconds = AudioFrameTime();
    TFArray<SoundPool*>& pools = Pools();
    // Walks backwards so that removing an entry cannot make the loop skip one it has not visited.
    for (uint32_t i = pools.Count(); i-- > 0;) {
        SoundPool* pool = pools[i];
        pool->delayTimer.Advance(seconds);
        pool->keepAlive.Advance(seconds);
        pool->previous = pool->current;
        pool->current = 0;
        // Reached after 30 seconds without an allowed start or a playing sound.
        if (pool->keepAlive.Done()) {
            pools.RemoveAt(i);
            MemDelete(pool);
        }
    }
}

// Leaves an empty list behind, so pools can be created again afterwards.
void SoundPoolDestroyAll() {
    TFArray<SoundPool*>& pools = Pools();
    for (SoundPool* pool : pools)
        MemDelete(pool);
    pools.SetCount(0);
}

uint32_t SoundPoolCountForTest() {
    return Pools().Count();
}

}  // namespace Audio
