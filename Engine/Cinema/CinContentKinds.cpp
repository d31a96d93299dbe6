/*
 * Gives most of the small content kinds their own behaviour on top of the base's evaluated values.
 * At each update the base fills the property values, passes the window's triggers to OnTrigger and
 * then calls Update, so the code here reads finished values through GetValue and pushes them on to
 * the camera manager, the audio scripts, the scene's host or the post-processing manager. Cameras,
 * framing and screen effects register or count themselves in Init, and a flag lets Release undo
 * that once only. Framing overrides are counted per scene, screen-effect overrides in one counter
 * shared by the whole process.
 */
#include "Engine/Cinema/CinContentKinds.h"

#include "Engine/Cinema/CinLog.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinSceneFile.h"
#include "Engine/Cinema/CinScriptFunctions.h"
#include "Engine/Cinema/CinSequence.h"
#include "Engine/Cinema/CinText.h"
#include "Engine/Audio/AuScript.h"
#include "Engine/Audio/AudioDevice.h"
#include "Engine/Gr/GrObjects.h"
#include "Engine/PostProc/PostProcManager.h"
#include "Engine/PostProc/PostProcPasses.h"
#include "Engine/PostProc/PostProcTargets.h"
#include "Services/Packfile/PackChunkData.h"

#include <algorithm>
#include <cmath>

namespace Cinema {

namespace {

constexpr float DEG = 3.14159265358979f / 180.0f;
constexpr uint32_t PROP_VISIBLE = 0;
constexpr uint32_t PROP_SOUND_TRIGGERS = 4;
constexpr uint32_t PROP_CAMERA_TRIGGERS = 6;
constexpr uint8_t STATIC_AUDIO_SCRIPT = 5;
constexpr uint32_t PROP_SCRIPT_TRIGGERS = 34;
constexpr uint8_t STATIC_OVERRIDE = 52;
// Together these make 0x400C, the mask that CScreenEffects::Update clears; the two must stay in
// step, or Release would not restore what Update switched off.
constexpr uint32_t REMEMBERED_FLAGS[3] = {0x4000, 4, 8};
constexpr float EFFECT_FADE = 0.25f;

// Raised by Init and lowered by Release of each overriding CScreenEffects. While it is above 0,
// contents without the override leave the post-processing alone.
uint32_t s_overrides = 0;

// Rounds down and limits before the cast, since converting a float outside 0 to 255 to a byte is
// undefined: 254.9 gives 254, -0.5 gives 0, 300 gives 255.
uint8_t Byte(float v) {
    const float f = std::floor(v);
    return static_cast<uint8_t>(f < 0 ? 0 : f > 255 ? 255 : f);
}

}  // namespace

uint32_t CCameraContent::Init() {
    // Without a sequence m_registered stays false, which keeps Release from reaching through the
    // null pointer.
    if (!m_sequence)
        return 1;
    if (m_kind == 4)
        m_sequence->Cameras().AddTarget(this);
    else
        m_sequence->Cameras().AddCamera(this);
    m_registered = true;
    return 1;
}

void CCameraContent::Release() {
    if (!m_registered)
        return;
    if (m_kind == 4)
        m_sequence->Cameras().RemoveTarget(this);
    else
        m_sequence->Cameras().RemoveCamera(this);
    m_registered = false;
}

// Leaves m_script null when the group names no file; the other methods take null as a content with
// nothing to play.
void CAudioContent::Create() {
    const std::u16string file = NPackFile::PackReadString(FindStatic(STATIC_AUDIO_SCRIPT).pathVal);
    if (file.empty())
        return;
    m_script = AudioContext()->CreateScript(reinterpret_cast<const wchar*>(file.c_str()), nullptr);
}

uint32_t CAudioContent::Init() {
    Create();
    // A disabled content still loads its script, only muted, so Refresh can make it audible later
    // by volume alone.
    if (m_script && IsDisabled())
        m_script->SetVolume(0, 0);
    return 1;
}

void CAudioContent::Release() {
    if (!m_script)
        return;
    m_script->StopAll();
    m_script->Release();
    // Stop, Release and the destructor all come through here; the null pointer keeps the reference
    // from being given back twice.
    m_script = nullptr;
}

bool CAudioContent::IsReady() const {
    return !m_script || m_script->IsLoaded();
}

void CAudioContent::Play() {
    // Stop has dropped the script, so playing after it builds a new one. A script halted by Pause
    // goes on where Resume takes it, and one already started is left alone.
    if (!m_script) {
        Create();
        if (m_script)
            m_script->Start();
    } else if (m_script->IsStopped()) {
        m_script->Resume();
    } else if (!m_script->IsStarted()) {
        m_script->Start();
    }
}

void CAudioContent::Pause() {
    if (m_script)
        m_script->Stop();
}

void CAudioContent::Resume() {
    if (m_script)
        m_script->Resume();
}

void CAudioContent::Refresh() {
    if (!m_script) {
        Create();
        if (m_script)
            m_script->Start();
    }
    // Volume is set on every refresh because the disabled state may have changed since Init.
    if (m_script)
        m_script->SetVolume(IsDisabled() ? 0.0f : 1.0f, 0);
}

void CAudioContent::OnTrigger(uint32_t id, const TriggerKeyData& key) {
    if (id == PROP_SOUND_TRIGGERS && m_script)
        m_script->TriggerCue(key.token1, key.value1);
}

void CCameraSelector::OnTrigger(uint32_t id, const TriggerKeyData& key) {
    if (id == PROP_CAMERA_TRIGGERS && m_sequence)
        m_sequence->Cameras().SelectCamera(key.token1);
}

// Restores the camera that a jump would otherwise miss, as triggers fire only for the window being
// played. With keys at 2 and 5, a seek to 3 applies the key at 2, and a seek to 1 falls back to
// the key at 2 as well.
void CCameraSelector::Seek(float time) {
    const TriggerKeyData* key = FindTrigger(time, PROP_CAMERA_TRIGGERS);
    if (!key) {
        // Before every trigger: the first one.
        for (uint32_t t = 0; t < m_data.track.count && !key; ++t)
            if (m_data.track.data[t].type == PROP_CAMERA_TRIGGERS && m_data.track.data[t].triggerKey.count)
                key = &m_data.track.data[t].triggerKey.data[0];
    }
    if (key && m_sequence)
        m_sequence->Cameras().SelectCamera(key->token1);
}

void CCameraSelector::Refresh() {
    if (m_sequence)
        Seek(m_sequence->GetTime());
}

void CLightContent::Update(float, float) {
    // Keeps the order of properties 7, 8, 9, whereas the colour filter and the framing bars read
    // 9, 8, 7 to get red first.
    m_colour[0] = static_cast<uint8_t>(std::fmin(std::fmax(GetValue(7), 0.0f), 255.0f));
    m_colour[1] = static_cast<uint8_t>(std::fmin(std::fmax(GetValue(8), 0.0f), 255.0f));
    m_colour[2] = static_cast<uint8_t>(std::fmin(std::fmax(GetValue(9), 0.0f), 255.0f));
    m_intensity = GetValue(15);
    m_extra = GetValue(16);
    m_elevation = -GetValue(27) * DEG;
    // Turns the angle round and counts it from 90 degrees: a value of 30 becomes 60 degrees, about
    // 1.047 radians.
    m_azimuth = (90.0f - GetValue(29)) * DEG;
}

void CScriptContent::OnTrigger(uint32_t id, const TriggerKeyData& key) {
    if (id != PROP_SCRIPT_TRIGGERS || !m_sequence || !m_sequence->Scene())
        return;
    CScene* scene = m_sequence->Scene();
    // flags1 picks the action, and token1, token2 and value1 change meaning with it. Values not
    // listed do nothing.
    switch (key.flags1) {
    case 0: {
        uint32_t bytes = 0;
        const uint8_t* code = scene->File().FindScript(key.token1, &bytes);
        if (code && scene->Host())
            CinRunScriptCode(scene->Host()->ScriptContext(), code, bytes, m_sequence);
        break;
    }
    case 1:
        m_sequence->Seek(key.value1);
        break;
    case 2:
        scene->PlaySequence(key.token1, key.flags2, key.flags3 != 0);
        break;
    case 3:
        m_sequence->Pause();
        break;
    case 4:
        if (CSequence* q = scene->FindSequence(key.token1))
            q->Pause();
        break;
    case 6: {
        if (CSequence* q = scene->FindSequence(key.token1))
            q->Pause();
        CContent* c = m_sequence->FindContent(key.token2);
        // The kind is tested before the cast because FindContent returns the base type; only a
        // text has a voice to wait for.
        Audio::IScript* voice = c && c->GetKind() == CIN_KIND_TEXT ? static_cast<CText*>(c)->Voice() : nullptr;
        if (!voice)
            break;
        // One wait is held at a time, so an earlier one gives up its voice before the members are
        // overwritten.
        EndWait();
        // This reference keeps the voice alive across the coming updates; EndWait gives it back.
        voice->AddRef();
        m_waitVoice = voice;
        m_waitSequence = key.token1;
        m_delay = key.value1;
        m_waitForEnd = 0;
        m_waitState = 1;
        break;
    }
    case 5:
        if (CSequence* q = scene->FindSequence(key.token1))
            q->Stop();
        break;
    default:
        break;
    }
}

uint32_t CScreenEffects::Overrides() {
    return s_overrides;
}

namespace {

constexpr uint8_t STATIC_FRAMING_COLOUR = 18;
constexpr uint8_t STATIC_FRAMING_MODE = 19;
constexpr uint32_t FRAMING_MODES = 4;
// 102 of 255, or 40 percent opacity.
constexpr uint8_t DISABLED_BAR_ALPHA = 102;

uint8_t ColourByte(float v) {
    return static_cast<uint8_t>(std::clamp(std::floor(v), 0.0f, 255.0f));
}

constexpr uint8_t STATIC_FILTER_MODULATE = 6;

}  // namespace

// Can be called with no wait running, as Seek, Release and the destructor do.
void CScriptContent::EndWait() {
    if (m_waitVoice)
        m_waitVoice->Release();
    m_waitVoice = nullptr;
    m_waitState = 0;
}

void CScriptContent::Update(float previous, float time) {
    (void)previous;
    (void)time;
    if (!m_waitState || !m_waitVoice)
        return;
    CScene* scene = m_sequence ? m_sequence->Scene() : nullptr;
    // State 1 waits for the voice to start, since the remaining time is only worked out then. With
    // a length of 4, 0.5 already played and a delay of 1, m_waitTime becomes 4.5. A length of 0
    // gives nothing to count, so the wait then ends when the voice is no longer started.
    if (m_waitState == 1) {
        if (!m_waitVoice->IsStarted())
            return;
        const float length = m_waitVoice->GetVoiceLength();
        if (length != 0.0f)
            m_waitTime = length - m_waitVoice->GetElapsedTime() + m_delay;
        else
            m_waitForEnd = 1;
        m_waitState = 2;
        return;
    }
    // Counts the host's frame time, not the sequence time passed in; without a host the countdown
    // stands still.
    m_waitTime -= scene && scene->Host() ? scene->Host()->FrameTime() : 0.0f;
    const bool over = m_waitForEnd ? !m_waitVoice->IsStarted() : m_waitTime <= 0.0f;
    if (!over)
        return;
    // The sequence is looked up again by its id, so one that can no longer be found just ends the
    // wait.
    if (CSequence* q = scene ? scene->FindSequence(m_waitSequence) : nullptr)
        q->Resume();
    EndWait();
}

void CScriptContent::Seek(float time) {
    (void)time;
    // A jump cancels the wait, so a voice from before it cannot resume a sequence afterwards.
    EndWait();
}

void CScriptContent::Release() {
    EndWait();
}

uint32_t CColourFilter::Init() {
    m_modulate = FindStatic(STATIC_FILTER_MODULATE).value != 0;
    return 1;
}

void CColourFilter::Render(uint32_t pass) {
    (void)pass;
    CScene* scene = m_sequence ? m_sequence->Scene() : nullptr;
    if (!scene || !scene->Host() || GetValue(PROP_VISIBLE) == 0.0f || IsDisabled())
        return;
    float colour[4];
    for (int i = 0; i < 3; ++i)
        colour[i] = ColourByte(GetValue(9 - i)) / 255.0f;  // red, green, blue
    // Property 22 is a percentage scaled by the fade: 50 at a fade of 0.5 gives 63.75, rounded
    // down to 63, so about 0.247. When modulating, neither opacity nor fade counts.
    colour[3] = m_modulate ? 1.0f : ColourByte(GetValue(22) / 100.0f * GetFade() * 255.0f) / 255.0f;
    GrPerfTaskBegin("CinColorFilter");
    const float* picture = scene->Host()->PictureViewport();
    if (m_modulate)
        PostProcPasses()->ModulateRect(POST_SURFACE_BACK_BUFFER, picture, colour);
    else
        PostProcPasses()->FillRect(POST_SURFACE_BACK_BUFFER, picture, colour);
    GrPerfTaskEnd();
}

uint32_t CFramingContent::Init() {
    CScene* scene = m_sequence ? m_sequence->Scene() : nullptr;
    if (scene && scene->Host())
        scene->Host()->ChangeFramingCount(true);
    m_colour = FindStatic(STATIC_FRAMING_COLOUR).value != 0;
    m_override = FindStatic(STATIC_OVERRIDE).value != 0;
    if (m_override && scene)
        scene->ChangeFramingOverrides(true);
    const uint64_t mode = FindStatic(STATIC_FRAMING_MODE).value;
    if (mode >= FRAMING_MODES)
        CinemaLog(2, "Framing mode %llu of content %llx is not one of 0 to 3; using 0",
                  static_cast<unsigned long long>(mode), static_cast<unsigned long long>(GetId()));
    // The mode comes from the file, so an unknown one is logged and replaced before it can reach
    // the host.
    m_mode = mode < FRAMING_MODES ? static_cast<uint32_t>(mode) : 0;
    m_initialized = true;
    return 1;
}

void CFramingContent::Release() {
    if (!m_initialized)
        return;
    // Cleared first, so the destructor's call after an explicit Release does not lower the host's
    // and the scene's counts again.
    m_initialized = false;
    CScene* scene = m_sequence ? m_sequence->Scene() : nullptr;
    if (scene && scene->Host())
        scene->Host()->ChangeFramingCount(false);
    if (m_override && scene)
        scene->ChangeFramingOverrides(false);
}

void CFramingContent::Render(uint32_t pass) {
    (void)pass;
    CScene* scene = m_sequence ? m_sequence->Scene() : nullptr;
    if (!scene || !scene->Host())
        return;
    // An overriding content draws even if its sequence is not the current one; the others need the
    // current sequence and a scene without overrides.
    if (!m_override && !(m_sequence->IsCurrent() && scene->FramingOverrides() == 0))
        return;
    scene->Host()->SetFramingMode(m_mode);
    uint8_t colour[4] = {0, 0, 0, 255};
    if (m_colour) {
        for (int i = 0; i < 3; ++i)
            colour[i] = ColourByte(GetValue(9 - i));  // red, green, blue
        colour[3] = ColourByte(GetValue(22) / 100.0f * 255.0f);
    }
    // Disabled bars are still drawn in their colour; only the alpha is replaced.
    if (IsDisabled())
        colour[3] = DISABLED_BAR_ALPHA;
    scene->Host()->FramingBars(colour);
}

uint32_t CScreenEffects::Init() {
    m_override = FindStatic(STATIC_OVERRIDE).value != 0;
    if (m_override)
        ++s_overrides;
    // Must be read before the first Update, which clears these flags.
    for (uint32_t i = 0; i < 3; ++i)
        m_remembered[i] = PostProcManager()->TestFlag(REMEMBERED_FLAGS[i]);
    m_phase = 0;
    m_effectOn = false;
    m_initialized = true;
    return 1;
}

void CScreenEffects::Release() {
    if (!m_initialized)
        return;
    m_initialized = false;
    CScene* scene = m_sequence ? m_sequence->Scene() : nullptr;
    if (m_sequence && m_sequence->IsCurrent() && scene && scene->Host())
        scene->Host()->SetCinematicView(false);
    if (m_override && s_overrides)
        --s_overrides;
    PostProc::CManager* p = PostProcManager();
    if (m_effectOn)
        p->FadeOut(EFFECT_FADE);
    // Switches back on only what was on at Init; flags that were off then are not touched.
    for (uint32_t i = 0; i < 3; ++i)
        if (m_remembered[i])
            p->EnableFlags(REMEMBERED_FLAGS[i]);
}

void CScreenEffects::Update(float previous, float time) {
    if (!m_sequence || !((m_sequence->IsCurrent() && s_overrides == 0) || m_override))
        return;
    PostProc::CManager* p = PostProcManager();
    const bool cinematic = GetValue(10) == 1.0f;
    // Fades are started only on a change. Afterwards m_effectOn is the opposite of cinematic, and
    // it chooses between the SetFade calls and the direct setters below.
    if (!m_effectOn && !cinematic) {
        p->FadeIn(EFFECT_FADE);
        m_effectOn = true;
    } else if (m_effectOn && cinematic) {
        p->FadeOut(EFFECT_FADE);
        m_effectOn = false;
    }
    CScene* scene = m_sequence->Scene();
    if (scene && scene->Host())
        scene->Host()->SetCinematicView(cinematic);
    p->DisableFlags(0x400C);
    const uint8_t black[3] = {0, 0, 0};
    const float zero[4] = {0, 0, 0, 0};
    // Neutral values are written instead of just returning, because the manager would otherwise be
    // left with those of the last visible update. The phase stands still meanwhile.
    if (IsDisabled() || GetValue(PROP_VISIBLE) == 0.0f) {
        if (m_effectOn) {
            p->SetFadeBloom(0);
            p->SetFadeDistortion(0);
            p->SetFadeScaledBlend(0, zero);
            p->SetFadeColors(black, black, 0, 0, 1);
        } else {
            p->SetBloom(zero, zero, 0, 0, 1);
            p->SetDistortion(zero, 0, 0);
            p->SetScaledBlend(0, zero);
            p->SetColourGrade(black, black, 0, 0, 1);
        }
        return;
    }
    // Summing rate times step keeps the phase continuous when the rate is animated: 0.5 at rate 2
    // and then 0.25 at rate 4 add 1 each, where rate times total time would jump from 1 to 2 at
    // the change.
    m_phase += GetValue(12) * (time - previous);
    const uint8_t tint[3] = {Byte(GetValue(7)), Byte(GetValue(8)), Byte(GetValue(9))};
    const uint8_t key[3] = {Byte(GetValue(36)), Byte(GetValue(37)), Byte(GetValue(38))};
    const float scale[2] = {GetValue(21), GetValue(21)};
    if (m_effectOn) {
        p->SetFadeDistortion(GetValue(11) * 0.1f);
        p->SetFadeBloom(GetValue(5));
        p->SetFadeScaledBlend(GetValue(20), scale);
        p->SetFadeColors(tint, key, GetValue(45), GetValue(46), GetValue(47));
    } else {
        p->SetDistortion(zero, GetValue(11) * 0.1f, m_phase);
        const float bloom[4] = {GetValue(5), GetValue(5), GetValue(5), GetValue(5)};
        p->SetBloom(bloom, zero, 0, 0, 1);
        p->SetScaledBlend(GetValue(20), scale);
        p->SetColourGrade(tint, key, GetValue(45), GetValue(46), GetValue(47));
    }
}

}  // namespace Cinema
