/*
 * Loads and runs audio scripts, which turn cues and triggers into handlers, meta-sounds, music,
 * reverb and snapshots. A ScriptCreate function binds a script and puts it on a shared list;
 * ScriptsUpdate walks that list, and CScript::Update takes each script through its load states
 * until it runs. Start, Stop, TriggerCue and similar calls post to the script's cue queue, which
 * waits for loading to finish and then reaches HandleCue. Scripts form trees in which a child
 * shares its parent's property set. Lifetime rests on reference counts, and ReleaseResources must
 * run before the last Release.
 */
#include "Engine/Audio/AuScript.h"

#include "Engine/Audio/AuBank.h"
#include "Engine/Audio/AuContext.h"
#include "Engine/Audio/AuEmitter.h"
#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuSettings.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/Packfile/PackChunkData.h"
#include "Services/Script/Script.h"

#include <cmath>
#include <cstring>

namespace Audio {

namespace {

constexpr uint32_t AUDIO_MEM_CATEGORY = 29;
// Counted by m_bankTimeout from the moment a bank is obtained. A retry with another bank starts
// the count again.
constexpr float BANK_TIMEOUT_SECONDS = 5.0f;

// Rebuilds the 64-bit token that the Post calls split into a low and a high half. The cast must
// come before the shift, since shifting a 32-bit value by 32 is undefined. With a = 0x11 and b =
// 0x22 the result is 0x2200000011.
uint64_t Token(uint32_t a, uint32_t b) {
    return uint64_t(a) | uint64_t(b) << 32;
}

// The list holds one counted reference per entry, taken in Listed and dropped by ScriptsUpdate or
// ScriptsShutdown. Children sit in it beside their parents, so a child gets its Update from the
// list and not from its parent.
struct ScriptState {
    TFArray<CScript*> scripts;
    Script::IContext* machine = nullptr;
};

// Built on the first call, so it does not depend on the order in which other static objects are
// set up.
ScriptState& State() {
    static ScriptState s_state;
    return s_state;
}

CScript* NewScript() {
    return MEM_NEW(MEM_ARENA_AUDIO, AUDIO_MEM_CATEGORY, CScript)();
}

// A script that is alive after binding joins the context's list; one that
// failed lets go of what binding gave it and stays failed.
CScript* Listed(CScript* script) {
    const int status = script->Status();
    if (status != STATUS_UNINITIALIZED && status != STATUS_FAILED) {
        // The list's own reference, on top of the creator's. IsFinished takes a count of 2 or more
        // to mean that someone besides the list still holds the script.
        script->AddRef();
        State().scripts.Add(script);
    } else {
        // ReleaseResources ends by setting STATUS_UNINITIALIZED, so MarkFailed has to follow it.
        // The script stays off the list and gets no Update; whoever made it still has to release
        // it.
        script->ReleaseResources();
        script->MarkFailed();
    }
    return script;
}

}  // namespace

CScript::CScript() {
    m_refCount.count = 1;  // the creator's
    m_base.Init(1.0f);
    m_volume.Init(1.0f);
    m_scripted.Init(1.0f);
    m_pitch.Init(1.0f);
    m_effect.Init(0.0f);
    // The trigger blocks live inside the script. A block is in either the free list or the active
    // list, and SetTriggerStates and EvaluateTriggers move it between them.
    for (TriggerBlock& block : m_blocks)
        m_freeBlocks.Add(&block);
    m_cues.SetHandler(this);
}

// ReleaseResources clears both pointers, so it has to run before the Release that brings the count
// to zero.
CScript::~CScript() {
    ASSERTMSG(!m_emitter, "!m_emitter");
    ASSERTMSG(!m_data, "!m_data");
}

void CScript::AddRef() {
    RefCountIncrement(&m_refCount);
}

void CScript::Release() {
    if (RefCountDecrement(&m_refCount) == 0)
        MemDelete(this);
}

// ---------------------------------------------------------------------------
// Binding and loading.

bool CScript::Bind(IEmitter* emitter, CScript* parent) {
    if (!AudioEngineInitialized()) {
        m_status = STATUS_FAILED;
        return false;
    }
    ASSERTMSG(!m_emitter && m_status == STATUS_UNINITIALIZED, "m_emitter == NULL && m_status == STATUS_UNINITIALIZED");
    // File and image scripts start here and open their data in a later Update. BindVoice
    // overwrites this with STATUS_WAIT_BANK, because a voice needs its bank first.
    m_status = STATUS_OPEN_DATA;
    m_parent = parent;
    if (parent) {
        // The set is borrowed and m_ownProperties stays false, so ReleaseResources deletes it in
        // the script that created it and not in a child.
        m_properties = parent->m_properties;
    } else {
        m_properties = MEM_NEW(MEM_ARENA_AUDIO, AUDIO_MEM_CATEGORY, CPropertyManager)();
        m_ownProperties = true;
    }
    if (emitter) {
        m_emitter = static_cast<CEmitter*>(emitter);
        m_emitter->AddRef();
        AudioEngineListEmitter(m_emitter);
    }
    return true;
}

bool CScript::BindFile(const wchar* file, IEmitter* emitter, CScript* parent) {
    if (!file || !file[0]) {
        AudioLogPrint(AUDIO_LOG_ERROR, u"Can't initialize audio script.  No filename given");
        m_status = STATUS_FAILED;
        return false;
    }
    // The resolved path is what gets stored: it is the cache key in OpenData, and CreateChildren
    // compares it with a child's path to find loops.
    AudioResolvePath(file, m_path, AUDIO_PATH_CHARS, nullptr);
    return Bind(emitter, parent);
}

// The bytes go into m_image because OpenData reads them later, during Update. A null or empty
// image still binds; the script then fails in OpenData, where neither a path nor an image is
// found.
bool CScript::BindImage(const void* image, uint32_t size, IEmitter* emitter) {
    if (image && size)
        m_image.AddArray(static_cast<const uint8_t*>(image), size);
    return Bind(emitter, nullptr);
}

bool CScript::BindVoice(int voiceId, IEmitter* emitter, uint64_t category) {
    if (voiceId <= 0) {
        AudioLogPrint(AUDIO_LOG_WARNING, u"Invalid voice id: %d", voiceId);
        m_status = STATUS_FAILED;
        return false;
    }
    if (!Bind(emitter, nullptr))
        return false;
    // Must come after Bind, which sets STATUS_OPEN_DATA. From here UpdateVoiceBank fills in m_path
    // and puts the status back to STATUS_OPEN_DATA once the voice is found.
    m_status = STATUS_WAIT_BANK;
    m_voiceId = voiceId;
    m_categoryOverride = category;
    return true;
}

// Finds the script data by path in the cache, or creates it and adds it there once the file has
// opened. Data from a memory image has no path to serve as a key and stays out of the cache.
// Success means that loading has begun, not that the data is ready; STATUS_WAIT_DATA polls for
// that.
void CScript::OpenData() {
    if (m_path[0]) {
        m_data = static_cast<CScriptData*>(CacheAcquire(CACHE_SCRIPT, m_path, 0, 0, 0));
        if (!m_data) {
            m_data = ScriptDataCreate();
            if (!m_data->OpenScriptFile(m_path)) {
                m_status = STATUS_FAILED;
                return;
            }
            CacheAdd(m_data, false);
        }
    } else if (m_image.Count()) {
        m_data = ScriptDataCreate();
        if (!m_data->LoadScriptImage(m_image.Ptr(), m_image.Count())) {
            m_status = STATUS_FAILED;
            return;
        }
    } else {
        AudioLogPrint(AUDIO_LOG_ERROR, u"Script initialization error - no valid filename or memory buffer");
        m_status = STATUS_FAILED;
        return;
    }
    m_status = STATUS_WAIT_DATA;
}

// Makes a child for each script reference in the loaded data. Depth counts this script and its
// ancestors, so a root has depth 1, and the size limit applies to the whole tree, which is why the
// walk goes up to the root before counting.
bool CScript::CreateChildren() {
    const ScriptFileData* data = Data();
    uint32_t depth = 0;
    const CScript* root = this;
    for (const CScript* script = this; script; script = script->m_parent) {
        ++depth;
        root = script;
    }
    uint32_t scripts = root->TreeSize();
    for (uint32_t i = 0; i < data->scriptRef.count; ++i) {
        const ScriptRefData& ref = data->scriptRef.data[i];
        wchar file[AUDIO_PATH_CHARS];
        NPackFile::PackCopyString(ref.fileName, file, AUDIO_PATH_CHARS);
        // A child that is the script itself or one of its ancestors would
        // make children without end.
        wchar path[AUDIO_PATH_CHARS];
        AudioResolvePath(file, path, AUDIO_PATH_CHARS, nullptr);
        // Starts with this script itself, so a direct self-reference is caught too. StrCmpI gives
        // zero for equal paths, which ends the walk with ancestor pointing at the match; a walk
        // that passes the root leaves it null.
        const CScript* ancestor = this;
        while (ancestor && StrCmpI(ancestor->m_path, path))
            ancestor = ancestor->m_parent;
        if (ancestor || depth >= SCRIPT_TREE_DEPTH_MAX || scripts >= SCRIPT_TREE_SCRIPTS_MAX) {
            AudioLogPrint(AUDIO_LOG_ERROR, u"Audio script %s: child %s refused (%s)", m_path, path,
                          ancestor ? u"it is an ancestor" : depth >= SCRIPT_TREE_DEPTH_MAX ? u"too deep" : u"too many");
            // A refused child is skipped and does not fail its parent. A child that was created
            // but could not bind does, through TreeFailed below.
            continue;
        }
        ++scripts;
        CScript* child = NewScript();
        child->BindFile(file, m_emitter, this);
        // Starts the child at the parent's present volume; UpdateRunning then passes on later
        // changes.
        child->m_volume.Init(m_volume.current);
        child->m_childToken = ref.name;
        m_children.Add(child);
        child->AddRef();  // the parent's
        // A bound child now has three references: its creation's, the parent's and the list's.
        // ReleaseResources in the parent drops the first two, and the list drops the last.
        Listed(child);
    }
    return !TreeFailed();
}

// Counts this script and everything below it. A root with two children, one of which has a child
// of its own, gives 1 + 1 + 2 = 4.
uint32_t CScript::TreeSize() const {
    uint32_t scripts = 1;
    for (const CScript* child : m_children)
        scripts += child->TreeSize();
    return scripts;
}

// A failure anywhere below counts as a failure here, so one bad grandchild fails the whole chain
// above it.
bool CScript::TreeFailed() {
    if (m_status == STATUS_FAILED)
        return true;
    for (CScript* child : m_children) {
        if (child->TreeFailed())
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// The update pass.

void CScript::Update() {
    const float seconds = AudioFrameTime();
    m_bankTimeout.Advance(seconds);
    // Fades advance while the script is started and not stopped, so a stop freezes a ramp and a
    // resume carries on from the same value.
    if (m_started && !m_stopped) {
        for (AuRamp* ramp : {&m_base, &m_volume, &m_scripted, &m_pitch, &m_effect})
            ramp->Advance(seconds);
        m_reverbZone.weight = m_scripted.current * m_volume.current;
    }
    // Cues posted during loading stay queued until this point, since handlers and meta-sounds need
    // the script data. Dispatching before the switch lets a start cue take a loaded script on to
    // running in the same pass.
    if (m_status >= STATUS_LOADED)
        m_cues.Dispatch();
    // Cases fall through on purpose, so a script whose data is already there can pass several
    // states in one call. A return means waiting for the next pass, or that the script failed.
    switch (m_status) {
        case STATUS_UNINITIALIZED:
        case STATUS_FAILED:
            m_started = m_startPending = false;
            return;
        case STATUS_WAIT_BANK:
            if (!UpdateVoiceBank())
                return;
            [[fallthrough]];
        case STATUS_OPEN_DATA:
            AudioEngineWake();
            OpenData();
            if (m_status != STATUS_WAIT_DATA)
                return;
            [[fallthrough]];
        case STATUS_WAIT_DATA:
            AudioEngineWake();
            if (!m_data->IsScriptDataReady()) {
                // A load that has completed without usable data counts as a failure; otherwise the
                // script would wait here for good.
                if (m_data->Failed() || m_data->IsLoadComplete())
                    m_status = STATUS_FAILED;
                return;
            }
            m_status = CreateChildren() ? STATUS_WAIT_CHILDREN : STATUS_FAILED;
            if (m_status == STATUS_FAILED)
                return;
            [[fallthrough]];
        case STATUS_WAIT_CHILDREN:
            AudioEngineWake();
            // Checked before the loop because IsLoaded also returns true for a failed child.
            if (TreeFailed()) {
                m_status = STATUS_FAILED;
                return;
            }
            for (CScript* child : m_children) {
                if (!child->IsLoaded())
                    return;
            }
            m_status = STATUS_LOADED;
            [[fallthrough]];
        case STATUS_LOADED:
            if (!m_started)
                return;
            m_status = STATUS_RUNNING;
            ASSERTMSG(Data(), "m_data && m_data->GetData()");
            // The data's own volume is known only now, and it replaces the 1.0 set in the
            // constructor.
            m_base.Init(Data()->volume);
            m_elapsed.Reset();
            // The root starts the whole tree, since AutoStart calls itself on the children. A
            // child that also began here could start before its parent was ready.
            if (!m_parent)
                AutoStart();
            [[fallthrough]];
        case STATUS_IDLE:
            if (m_status == STATUS_IDLE && !HasWork())
                return;
            m_status = STATUS_RUNNING;
            [[fallthrough]];
        case STATUS_RUNNING:
            UpdateRunning();
            return;
        default:
            return;
    }
}

// Returns true once the voice has been found and the script can go on to open its data. False
// means either keep waiting or, when m_status is STATUS_FAILED, give up.
bool CScript::UpdateVoiceBank() {
    if (!m_bank) {
        const int row = VoiceBankFindRow(uint32_t(m_voiceId), m_bankDefaultRow, AudioEngineVoiceLanguage());
        m_bank = VoiceBankGet(row, uint32_t(m_voiceId));
        if (!m_bank) {
            m_status = STATUS_FAILED;
            return false;
        }
        m_bankTimeout.Start(BANK_TIMEOUT_SECONDS);
    }
    if (!m_bank->PollVoiceBank()) {
        // Update has already advanced the timer in this pass. With passes of 0.02 seconds the
        // limit is reached after about 250 of them.
        if (m_bankTimeout.Done()) {
            AudioLogPrint(AUDIO_LOG_ERROR, u"Timeout error for voice Id: %d", m_voiceId);
            m_status = STATUS_FAILED;
        }
        return false;
    }
    // Voices share one script file: the path comes from DefaultVoiceScriptPath, and what differs
    // is the bank and the voice id handed to the meta-sound.
    StrCopy(m_path, DefaultVoiceScriptPath(), AUDIO_PATH_CHARS);
    // Drops whatever an earlier try with another bank may have left.
    m_voiceData.SetCount(0);
    if (!m_bank->FindVoice(uint32_t(m_voiceId), nullptr, &m_voiceLength, &m_voiceData)) {
        // Missing in the player's language: row 0 once, next pass.
        const bool retry = !m_bank->Failed() && !m_bankDefaultRow && !m_bank->IsDefaultRow();
        m_bank->Release();
        m_bank = nullptr;
        // With the flag set and m_bank null, the next pass looks up the default row. The flag also
        // blocks a second retry, so a voice missing there as well fails the script.
        if (retry)
            m_bankDefaultRow = true;
        else
            m_status = STATUS_FAILED;
        return false;
    }
    m_status = STATUS_OPEN_DATA;
    return true;
}

void CScript::UpdateRunning() {
    // Guards the trigger blocks, which SetTriggerStates changes under the same lock.
    CCritSectLock lock(m_stripe);
    if (!m_stopped)
        m_elapsed.Advance(AudioFrameTime());
    EvaluateTriggers();
    // The index moves on only when nothing was removed, so the entry that takes the freed place is
    // not skipped.
    for (uint32_t i = 0; i < m_metaSounds.Count();) {
        CMetaSound* meta = m_metaSounds[i];
        meta->Update();
        if (meta->IsDone()) {
            m_metaSounds.RemoveAt(i);
            meta->Release();
        } else {
            ++i;
        }
    }
    // Passes this script's faded volume down with no fade of its own, so children follow the
    // parent's ramp pass by pass. The base and scripted volumes are not passed on.
    for (CScript* child : m_children)
        child->SetVolume(m_volume.current, 0.0f);
    if (HasWork()) {
        CacheRelease(m_data);
    } else {
        // Start refuses to post while m_started is set, so clearing it lets an idle script be
        // started again.
        m_started = false;
        m_status = STATUS_IDLE;
    }
}

// A script has work while it holds meta-sounds or queued cues, or while a child does. A stopped
// script that still holds meta-sounds therefore does not go idle.
bool CScript::HasWork() {
    if (m_metaSounds.Count() || m_cues.Count())
        return true;
    for (CScript* child : m_children) {
        if (child->HasWork())
            return true;
    }
    return false;
}

// Tells ScriptsUpdate when it may drop a script. Other holders keep it alive whatever it plays;
// with the list's reference alone it must also have nothing left to do. One that is still loading,
// or is loaded and started but not yet running, is kept.
bool CScript::IsFinished() {
    if (m_refCount.count >= 2)
        return false;
    if (m_status == STATUS_UNINITIALIZED || m_status == STATUS_FAILED)
        return true;
    if (m_status < STATUS_LOADED || !Data() || m_cues.Count() || (m_status == STATUS_LOADED && m_started))
        return false;
    for (CMetaSound* meta : m_metaSounds) {
        if (!meta->IsDone())
            return false;
    }
    // A cue passed on to a child plays there: the child goes with this
    // script's resources, so the script waits for it.
    for (CScript* child : m_children) {
        if (child->HasWork())
            return false;
    }
    return true;
}

// Undoes binding and loading and leaves the object itself to its references. A repeated call finds
// null pointers and empty lists, which matters because a child can be reached both through its
// parent and through the list.
void CScript::ReleaseResources() {
    for (CScript* child : m_children) {
        // The child shares this script's property set and names it as its
        // parent: it lets go of both before either goes.
        child->ReleaseResources();
        child->m_parent = nullptr;
        child->Release();  // the parent's
        child->Release();  // its creation's
    }
    m_children.SetCount(0);
    for (CMetaSound* meta : m_metaSounds)
        meta->Release();
    m_metaSounds.SetCount(0);
    if (m_emitter)
        m_emitter->Release();
    m_emitter = nullptr;
    // The script data says whether a reverb zone or snapshot was set up, so this has to happen
    // before m_data is released below.
    if (Data()) {
        if (m_music.inStack)
            MusicStackRemove(&m_music);
        if (Data()->reverbOverride)
            ReverbRemoveZone(&m_reverbZone);
        if (Data()->snapshot && m_snapshot.active) {
            MixerStopSnapshot(&m_snapshot);
            m_snapshot.active = false;
        }
    }
    if (m_bank)
        m_bank->Release();
    m_bank = nullptr;
    if (m_data)
        m_data->Release();
    m_data = nullptr;
    m_cues.Flush(1);
    if (m_ownProperties)
        MemDelete(m_properties);
    m_properties = nullptr;
    m_ownProperties = false;
    m_status = STATUS_UNINITIALIZED;
    m_stopAllDone = m_started = m_startPending = m_stopped = false;
}

void CScript::AutoStart() {
    // The flag makes this run once per start; StartTree sets it again when a script that was not
    // started is started.
    if (!m_autoStartPending)
        return;
    for (CScript* child : m_children)
        child->AutoStart();
    m_autoStartPending = false;
    const ScriptFileData* data = Data();
    if (m_voiceId) {
        // A voice script's shared script file must define the voice's meta-sound.
        if (!data->metaSound.count || !m_bank) {
            AudioLogPrint(AUDIO_LOG_ERROR, u"Voice script %s failed for voice Id: %d (m_data->GetData()->metaSoundCount)", m_path,
                          m_voiceId);
            m_status = STATUS_FAILED;
            return;
        }
        // The null outputs make this a plain test that the voice is in the bank. The first
        // meta-sound in the shared file then plays it.
        if (m_bank->FindVoice(uint32_t(m_voiceId), nullptr, nullptr, nullptr))
            PlayVoice(&data->metaSound.data[0]);
        return;
    }
    for (uint32_t i = 0; i < data->handler.count; ++i) {
        // Bit 0 marks a handler that runs by itself at start. Flags of 3 would run it, flags of 2
        // would not.
        if (data->handler.data[i].flags & 1)
            RunHandlerNow(data->handler.data[i].name);
    }
    for (uint32_t i = 0; i < data->metaSound.count; ++i) {
        if (data->metaSound.data[i].flags & META_FLAG_AUTO_START)
            PlayMetaSoundNow(data->metaSound.data[i].name, 0, 1.0f, 1.0f, 0.0f, false);
    }
    if (data->musicCue) {
        m_music.token = data->musicCue;
        m_music.priority = data->musicCuePriority;
        MusicStackInsert(&m_music);
    }
    if (data->reverbOverride) {
        m_reverbZone.preset = data->reverbOverride;
        m_reverbZone.weight = m_scripted.current * m_volume.current;
        ReverbAddZone(&m_reverbZone);
    }
    if (data->snapshot)
        SetSnapshot(data->snapshot);
}

// ---------------------------------------------------------------------------
// Cues, handlers and meta-sounds.

void CScript::HandleCue(int type, uint32_t a, uint32_t b) {
    if (!AudioEngineInitialized()) {
        m_status = STATUS_FAILED;
        return;
    }
    const uint64_t token = Token(a, b);
    switch (type) {
        case SCRIPT_CUE_TRIGGER:
            // A cue is tried as a handler first, then as a meta-sound, and goes to the children
            // when neither works. They get it through their own queues, so they act on it when
            // they next dispatch.
            if (!RunHandlerNow(token) && !PlayMetaSoundNow(token, 0, 1.0f, 1.0f, 0.0f, false)) {
                for (CScript* child : m_children)
                    child->TriggerCue(token, 0.0f);
            }
            AudioEngineWake();
            break;
        case SCRIPT_CUE_RUN_HANDLER:
            m_autoStartPending = false;
            RunHandlerNow(token);
            break;
        case SCRIPT_CUE_PLAY_META_SOUND:
            m_autoStartPending = false;
            PlayMetaSoundNow(token, 0, 1.0f, 1.0f, 0.0f, false);
            break;
        case SCRIPT_CUE_STOP:
            StopTree();
            break;
        case SCRIPT_CUE_START:
            StartTree();
            break;
        case SCRIPT_CUE_RESUME:
            ResumeTree();
            break;
        case SCRIPT_CUE_STOP_ALL:
            StopAllTree();
            break;
        default:
            break;
    }
}

// Returns true only when a handler was found and ran without error. A failed execution returns
// false, so a trigger cue goes on to try a meta-sound of the same name.
bool CScript::RunHandlerNow(uint64_t cue) {
    const ScriptFileData* data = Data();
    if (!data) {
        m_status = STATUS_FAILED;
        AudioLogPrint(AUDIO_LOG_WARNING, u"No valid script data when executing cue '%s' in script", TokenText(cue));
        return false;
    }
    if (!cue) {
        AudioLogPrint(AUDIO_LOG_WARNING, u"Attempting to play a null cue id");
        return false;
    }
    const HandlerData* handler = AudioFindByName(data->handler.data, data->handler.count, cue);
    Script::IContext* machine = ScriptMachine();
    if (!handler || !machine)
        return false;
    if (!machine->Execute(handler->byteCode.data, handler->byteCode.count, this)) {
        AudioLogPrint(AUDIO_LOG_ERROR, u"Handler '%s' script execution error: %s", TokenText(cue),
                      machine->GetErrorText());
        return false;
    }
    return true;
}

// Plays the definition from this script's own data if there is one. If not, and recursive is set,
// each child is tried without stopping at the first success, so several can play the same token;
// parameter is what EndMetaSoundsTree matches later.
bool CScript::PlayMetaSoundNow(uint64_t token, uint64_t parameter, float volume, float pitch, float effect,
                               bool recursive) {
    const ScriptFileData* data = Data();
    if (!data) {
        m_status = STATUS_FAILED;
        AudioLogPrint(AUDIO_LOG_WARNING, u"CScript::PlayMetaSound ()  Could not play metasound id: %s",
                      TokenText(token));
        return false;
    }
    const MetaSoundData* definition = AudioFindByName(data->metaSound.data, data->metaSound.count, token);
    if (!definition) {
        bool played = false;
        if (recursive) {
            for (CScript* child : m_children)
                played |= child->PlayMetaSoundNow(token, parameter, volume, pitch, effect, true);
        }
        return played;
    }
    AudioLogPrint(AUDIO_LOG_INFO, u"CScript::PlayMetaSound (Token64 metaSoundId = %s)", TokenText(token));
    CMetaSound* meta = MetaSoundCreate();
    m_metaSounds.Add(meta);
    meta->Init(definition, this);
    meta->StartRequest();
    meta->SetParameterToken(parameter);
    meta->SetVolume(volume);
    meta->SetPitch(pitch);
    meta->SetEffect(effect);
    // Playing also starts the script, so a meta-sound requested on a script that has gone idle
    // puts it back in the started state.
    StartTree();
    return true;
}

void CScript::PlayVoice(const MetaSoundData* definition) {
    AudioLogPrint(AUDIO_LOG_INFO, u"CScript::PlayVoice ()  Playing voice id: %d", m_voiceId);
    CMetaSound* meta = MetaSoundCreate();
    m_metaSounds.Add(meta);
    meta->InitVoice(definition, m_bank, uint32_t(m_voiceId), this);
    meta->StartRequest();
    m_started = true;
}

// Asks the sounds to end but leaves them in the list; UpdateRunning removes them once they report
// being done.
void CScript::EndMetaSounds(uint64_t token, bool all) {
    for (CMetaSound* meta : m_metaSounds) {
        if (all || meta->Definition()->name == token)
            meta->End();
    }
}

// Matches the parameter given at play time and not the sound's name. EvaluateTriggers passes the
// trigger token there, so this ends what that trigger started anywhere in the tree.
void CScript::EndMetaSoundsTree(uint64_t parameter) {
    for (CMetaSound* meta : m_metaSounds) {
        if (meta->ParameterToken() == parameter)
            meta->End();
    }
    for (CScript* child : m_children)
        child->EndMetaSoundsTree(parameter);
}

bool CScript::HasMetaSoundDefinition(uint64_t token) {
    const ScriptFileData* data = Data();
    return data && AudioFindByName(data->metaSound.data, data->metaSound.count, token);
}

bool CScript::IsMetaSoundActive(uint64_t token, bool audible) {
    for (CMetaSound* meta : m_metaSounds) {
        // A token of 0 matches every meta-sound, which is how IsPlaying asks about the whole
        // script.
        if (token && meta->Definition()->name != token)
            continue;
        if (!audible ? meta->IsPlaying() : meta->HasAudibleSound())
            return true;
    }
    return false;
}

void CScript::RunHandlerTree(uint64_t cue) {
    RunHandlerNow(cue);
    for (CScript* child : m_children)
        child->RunHandlerTree(cue);
}

void CScript::PlayMusic(uint64_t music, int priority) {
    if (m_emitter) {
        AudioLogPrint(AUDIO_LOG_WARNING, u"CScript::PlayMusic()  Can't play music if an emitter is attached");
        return;
    }
    // The script has a single music entry, so it leaves the stack before its token and priority
    // change.
    if (m_music.inStack)
        MusicStackRemove(&m_music);
    m_music.token = music;
    m_music.priority = priority;
    MusicStackInsert(&m_music);
}

void CScript::StopMusic() {
    if (m_music.inStack)
        MusicStackRemove(&m_music);
}

// Stops the current snapshot before starting another, as both use the same m_snapshot record. A
// token of 0 just stops it.
void CScript::SetSnapshot(uint64_t token) {
    if (m_snapshot.active) {
        MixerStopSnapshot(&m_snapshot);
        m_snapshot.active = false;
    }
    if (token) {
        m_snapshot.token = token;
        m_snapshot.active = true;
        MixerStartSnapshot(&m_snapshot);
    }
}

// Straight-line distance from the listener or the player, multiplied by the world scale. An offset
// of (3, 4, 0) gives 5 times AudioWorldScale(). Without an emitter the result is 0.
float CScript::EmitterDistance(bool fromListener) {
    if (!m_emitter)
        return 0.0f;
    float from[3], at[3];
    if (fromListener)
        AudioEngineListenerPosition(from);
    else
        AudioEnginePlayerPosition(from);
    m_emitter->GetPosition(at);
    const float d[3] = {at[0] - from[0], at[1] - from[1], at[2] - from[2]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) * AudioWorldScale();
}

// ---------------------------------------------------------------------------
// Start, stop, resume and stop all.

void CScript::StartTree() {
    if (!m_started) {
        m_stopped = false;
        m_started = true;
        m_startPending = false;
        m_stopAllDone = false;
        m_autoStartPending = true;
    }
    // Runs even when this script was already started, so a child that has gone idle by itself is
    // started again with its parent.
    for (CScript* child : m_children)
        child->StartTree();
}

// m_stopped is set before going down the tree, and a repeated stop returns at once. The
// meta-sounds stay in the list so that ResumeTree can pick them up.
void CScript::StopTree() {
    if (m_stopped)
        return;
    m_stopped = true;
    for (CScript* child : m_children)
        child->StopTree();
    for (CMetaSound* meta : m_metaSounds)
        meta->Stop(false);
}

void CScript::ResumeTree() {
    if (m_started && !m_stopped)
        return;
    m_stopped = false;
    m_started = true;
    for (CScript* child : m_children)
        child->ResumeTree();
    for (CMetaSound* meta : m_metaSounds)
        meta->Resume(false);
}

void CScript::StopAllTree() {
    if (m_stopAllDone)
        return;
    m_autoStartPending = false;
    m_stopAllDone = true;
    // Back to loaded, so that a started script passes through the loaded step of Update again,
    // which resets the base volume and the elapsed time.
    if (m_status == STATUS_RUNNING || m_status == STATUS_IDLE)
        m_status = STATUS_LOADED;
    m_cues.Flush(1);
    for (CScript* child : m_children)
        child->StopAllTree();
    for (CMetaSound* meta : m_metaSounds)
        meta->End();
    StopMusic();
    ReverbRemoveZone(&m_reverbZone);
    if (m_snapshot.active) {
        MixerStopSnapshot(&m_snapshot);
        m_snapshot.active = false;
    }
}

// ---------------------------------------------------------------------------
// Triggers.

void CScript::SetTriggerStates(unsigned count, const uint64_t* tokens, const float* starts, const float* ends) {
    if (!count || !AudioEngineInitialized() || starts[0] == ends[0])
        return;
    CCritSectLock lock(m_stripe);
    // Marks the active blocks as stale and then clears the mark on those named again. What stays
    // stale is a trigger that has ended, and EvaluateTriggers retires it.
    for (TriggerBlock* block : m_activeBlocks)
        block->stale = true;
    for (unsigned i = 0; i < count; ++i) {
        TriggerBlock* found = nullptr;
        for (TriggerBlock* block : m_activeBlocks) {
            if (block->token == tokens[i]) {
                found = block;
                break;
            }
        }
        if (found) {
            // The start moves only if the last range has been evaluated. Otherwise ranges join up:
            // an active block at 0.1 to 0.2, given 0.2 to 0.3 before the next pass, covers 0.1 to
            // 0.3 and no marker is lost.
            if (m_triggersConsumed) {
                found->start = starts[i];
                // A block that has already started its meta-sounds is locked, so they are not
                // started again while the trigger lasts.
                if (found->started)
                    found->locked = true;
            }
            found->stale = false;
            found->end = ends[i];
            continue;
        }
        if (!m_freeBlocks.Count()) {
            AudioLogPrint(AUDIO_LOG_WARNING, u"No available trigger state blocks!");
            continue;
        }
        TriggerBlock* block = m_freeBlocks[m_freeBlocks.Count() - 1];
        m_freeBlocks.RemoveAt(m_freeBlocks.Count() - 1);
        *block = TriggerBlock();
        block->token = tokens[i];
        block->end = ends[i];
        m_activeBlocks.InsertAt(block, 0);
    }
    m_triggersConsumed = false;
    // An idle script without work returns from Update before UpdateRunning, which is where
    // triggers are evaluated.
    if (m_status == STATUS_IDLE)
        m_status = STATUS_RUNNING;
}

// This script's own keys win over those of its children, which are searched in order, depth first.
const TriggerKeyData* CScript::FindTrigger(uint64_t token) {
    if (const ScriptFileData* data = Data()) {
        if (const TriggerKeyData* key = AudioFindByName(data->triggerKey.data, data->triggerKey.count, token))
            return key;
    }
    for (CScript* child : m_children) {
        if (child->IsLoaded() && child->Data()) {
            if (const TriggerKeyData* key = child->FindTrigger(token))
                return key;
        }
    }
    return nullptr;
}

void CScript::EvaluateTriggers() {
    if (m_triggersConsumed || m_stopAllDone || !Data())
        return;
    for (uint32_t i = 0; i < m_activeBlocks.Count();) {
        TriggerBlock* block = m_activeBlocks[i];
        const TriggerKeyData* key = FindTrigger(block->token);
        // A block goes back to the free list when its trigger has ended or when no script in the
        // tree knows its token.
        if (!key || block->stale) {
            if (key)
                EndMetaSoundsTree(block->token);
            m_activeBlocks.RemoveAt(i);
            m_freeBlocks.Add(block);
            continue;
        }
        const bool rose = block->end > block->start;
        for (uint32_t m = 0; m < key->triggerMarker.count; ++m) {
            const TriggerMarkerData& marker = key->triggerMarker.data[m];
            const float t = marker.time;
            if (marker.type == 0) {
                // A range whose end is not above its start has wrapped round, as a looping
                // animation does. From 0.9 to 0.1, markers at 0.95 and 0.05 fire and one at 0.5
                // does not.
                const bool fires = rose ? (block->start <= t && t <= block->end) : (t >= block->start || t <= block->end);
                if (fires)
                    TriggerCue(marker.cue, 0.0f);
            } else if (!block->locked) {
                // The block's token goes along as the parameter, so EndMetaSoundsTree can find
                // these sounds when the trigger ends. The search includes children, because the
                // key may have come from one.
                PlayMetaSoundNow(marker.cue, block->token, 1.0f, 1.0f, 0.0f, true);
                block->started = true;
            }
        }
        ++i;
    }
    m_triggersConsumed = true;
}

// ---------------------------------------------------------------------------
// IScript.

void CScript::CopyPropertyToGlobal(uint64_t name) {
    CPropertyManager* global = AudioEngineGlobalProperties();
    if (!m_properties || !global)
        return;
    const PropertyEntry entry = *m_properties->FindOrAdd(name);
    // A nonzero token decides the kind of value, so an entry whose token is 0 is passed on as a
    // float.
    if (entry.token)
        global->SetToken(name, entry.token);
    else
        global->SetFloat(name, entry.value);
}

void CScript::CopyPropertyToScript(uint64_t name, IScript* other) {
    if (!m_properties || !other)
        return;
    const PropertyEntry entry = *m_properties->FindOrAdd(name);
    if (entry.token)
        other->SetPropertyToken(name, entry.token);
    else
        other->SetPropertyFloat(name, entry.value);
}

// Hands out the script's own array, not a copy. UpdateVoiceBank refills it, and the result is 0
// while it is empty.
int CScript::GetVoiceData(const TFArray<uint8_t>** out) {
    *out = &m_voiceData;
    return m_voiceData.Count() != 0;
}

// Adds a reference that the caller has to release, unlike GetSoundEmitter, which returns the bare
// pointer.
IEmitter* CScript::GetEmitter() {
    if (m_emitter)
        m_emitter->AddRef();
    return m_emitter;
}

ISoundEmitter* CScript::GetSoundEmitter() {
    return m_emitter;
}

int CScript::GetPropertyToken(uint64_t name, uint64_t* out) {
    return m_properties ? m_properties->GetToken(name, out) : 0;
}

int CScript::GetPropertyFloat(uint64_t name, float* out) {
    return m_properties ? m_properties->GetFloat(name, out) : 0;
}

void CScript::SetPropertyToken(uint64_t name, uint64_t value) {
    if (m_properties && m_status != STATUS_FAILED)
        m_properties->SetToken(name, value);
}

void CScript::SetPropertyFloat(uint64_t name, float value) {
    if (m_properties && m_status != STATUS_FAILED)
        m_properties->SetFloat(name, value);
}

const float* CScript::GetProperty(uint64_t name) {
    return m_properties ? &m_properties->FindOrAdd(name)->value : nullptr;
}

int CScript::GetPropertyCount() {
    return m_properties ? m_properties->Count() : 0;
}

uint64_t CScript::GetPropertyName(int index) {
    return m_properties ? m_properties->NameAt(index) : 0;
}

// A script that is still loading counts as playing unless it is stopped, so a caller polling for
// the end does not give up before the first sound.
int CScript::IsPlaying() {
    if (!AudioEngineInitialized() || m_stopped || m_status <= STATUS_FAILED)
        return 0;
    if (m_status < STATUS_LOADED)
        return 1;  // loading
    return IsMetaSoundActive(0, true);
}

// True also after a failure or without a running engine: it means there is nothing left to wait
// for, not that the data can be used.
int CScript::IsLoaded() {
    return !AudioEngineInitialized() || m_status == STATUS_FAILED || m_status >= STATUS_LOADED;
}

void CScript::Stop() {
    if (m_status > STATUS_FAILED && AudioEngineInitialized())
        m_cues.Post(SCRIPT_CUE_STOP, 0, 0, 0.0f);
}

void CScript::Start() {
    // m_startPending covers the time between posting the cue and StartTree handling it, so
    // repeated calls queue a single start.
    if (m_status > STATUS_FAILED && AudioEngineInitialized() && !m_started && !m_startPending) {
        m_startPending = true;
        m_cues.Post(SCRIPT_CUE_START, 0, 0, 0.0f);
    }
}

void CScript::Resume() {
    m_cues.Post(SCRIPT_CUE_RESUME, 0, 0, 0.0f);
}

void CScript::StopAll() {
    if (m_status > STATUS_FAILED && AudioEngineInitialized())
        m_cues.Post(SCRIPT_CUE_STOP_ALL, 0, 0, 0.0f);
}

void CScript::TriggerCue(uint64_t cue, float delay) {
    if (!AudioEngineInitialized()) {
        m_status = STATUS_FAILED;
        return;
    }
    if (m_status <= STATUS_FAILED)
        return;
    // Posted ahead of the trigger cue, so the start is already in the queue when the trigger joins
    // it.
    if (!m_started)
        Start();
    m_cues.Post(SCRIPT_CUE_TRIGGER, uint32_t(cue), uint32_t(cue >> 32), delay);
    if (delay == 0.0f)
        AudioEngineWake();
}

void CScript::SetEmitter(IEmitter* emitter) {
    if (m_status <= STATUS_FAILED)
        return;
    if (m_emitter)
        m_emitter->Release();
    m_emitter = static_cast<CEmitter*>(emitter);
    if (m_emitter) {
        m_emitter->AddRef();
        AudioEngineListEmitter(m_emitter);
    }
}

void CScript::RunHandler(uint64_t cue) {
    m_cues.Post(SCRIPT_CUE_RUN_HANDLER, uint32_t(cue), uint32_t(cue >> 32), 0.0f);
}

void CScript::PlayMetaSound(uint64_t metaSound) {
    m_cues.Post(SCRIPT_CUE_PLAY_META_SOUND, uint32_t(metaSound), uint32_t(metaSound >> 32), 0.0f);
}

// The parameter is ignored. Base 0.5, volume 0.8 and scripted 1.0 give 0.4.
float CScript::GetVolume(uint64_t) {
    return m_base.current * m_volume.current * m_scripted.current;
}

uint32_t CScript::GetSoundPoolCount() {
    const ScriptFileData* data = Data();
    // Flag value 2 turns the pool on, and a count of 0 then means 16. Flags 2 with count 0 gives
    // 16; flags 1 with count 8 gives 0.
    return data && (data->flags & 2) ? (data->soundPoolCount ? data->soundPoolCount : 16) : 0;
}

float CScript::GetSoundPoolDelay() {
    const ScriptFileData* data = Data();
    return data ? data->soundPoolDelay : 0.0f;
}

// ---------------------------------------------------------------------------
// The context's list.

CScript* ScriptCreateFromFile(const wchar* file, IEmitter* emitter) {
    CScript* script = NewScript();
    script->BindFile(file, emitter, nullptr);
    return Listed(script);
}

CScript* ScriptCreateFromMemory(const void* image, uint32_t size, IEmitter* emitter) {
    CScript* script = NewScript();
    script->BindImage(image, size, emitter);
    return Listed(script);
}

CScript* ScriptCreateVoice(int voiceId, IEmitter* emitter, uint64_t category) {
    CScript* script = NewScript();
    script->BindVoice(voiceId, emitter, category);
    return Listed(script);
}

void ScriptsUpdate(uint32_t* scripts, uint32_t* children) {
    TFArray<CScript*>& list = State().scripts;
    *scripts = *children = 0;
    // Update can add children to the list while this loop runs. The count is read again on each
    // turn, so they are reached in the same pass.
    for (uint32_t i = 0; i < list.Count();) {
        CScript* script = list[i];
        script->Update();
        if (script->IsFinished()) {
            list.RemoveAt(i);
            // Resources go first, because the destructor asserts that the emitter and data are
            // gone.
            script->ReleaseResources();
            script->Release();
            continue;
        }
        ++*scripts;
        *children += script->ChildToken() != 0;
        ++i;
    }
}

void ScriptsStopAll() {
    // Calls the handler directly and skips the queue, so the stop also reaches scripts that are
    // still loading. Children are reached through their parents as well, and m_stopAllDone turns
    // the second visit into a no-op.
    for (CScript* script : State().scripts)
        script->HandleCue(SCRIPT_CUE_STOP_ALL, 0, 0);
}

void ScriptsShutdown() {
    TFArray<CScript*>& list = State().scripts;
    // Children go with their parents' resources; the list holds them too.
    while (list.Count()) {
        CScript* script = list[list.Count() - 1];
        list.RemoveAt(list.Count() - 1);
        // Either order of parent and child works. A child taken first goes from three references
        // to two, and its parent later drops both; a parent taken first leaves the child with the
        // list's one.
        script->ReleaseResources();
        script->Release();
    }
}

uint32_t ScriptCount() {
    return State().scripts.Count();
}

}  // namespace Audio
