/*
 * Drives a model's audio script from what the host reports about its character. ReadScript, or
 * Advance once the model is ready, takes the script and emitter; Advance then writes the changing
 * values, runs down the combat and audible timers and refreshes the equipment values while
 * m_paramsDirty is set. PlayHit restarts those timers and triggers the hit cue. m_script is null
 * until a ready model supplies one, so code that writes to it must allow for that. The audio
 * context is shared by all views and must exist as long as they do, since the destructor calls it
 * too.
 */
#include "Game/AgentView/AvCharSound.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Audio/AuEmitter.h"
#include "Engine/Audio/AuScript.h"
#include "Game/AgentView/AgentViewConst.h"
#include "Services/Token/Token.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace AgentView {

namespace {

// Attitude numbers come from the host and relation numbers go to the audio context. The scales
// differ, so GetRelation translates between them.
constexpr uint32_t ATTITUDE_FRIENDLY = 0;
constexpr uint32_t ATTITUDE_HOSTILE = 1;
constexpr uint32_t RELATION_OTHER = 1;
constexpr uint32_t RELATION_FRIENDLY = 2;
constexpr uint32_t RELATION_HOSTILE = 3;
constexpr uint32_t MEDIUM_WATER = 2;
constexpr uint32_t RACE_OWN_FOOT = 1;
// Bits of the flags argument of PlayHit: 0x11 sets critical and fumble and leaves bit 1 clear.
constexpr uint32_t DAMAGE_FLAG_CRITICAL = 1u << 0;
constexpr uint32_t DAMAGE_FLAG_2 = 1u << 1;
constexpr uint32_t DAMAGE_FLAG_FUMBLE = 1u << 4;
constexpr uint32_t VOICE_PRIORITY_GROUPED = 3;
constexpr uint32_t VOICE_PRIORITY_EMOTE = 0;

// In these states Advance reports movement 0 whatever the velocity is, and leaves the terrain
// token alone.
bool IsRestingState(uint32_t state) {
    return state == 0 || state == 5 || state == 7;
}

// The token's text for a debug line, "(unset)" for 0.
void TokenText(uint64_t token, char (&out)[16]) {
    if (!token) {
        snprintf(out, sizeof(out), "(unset)");
        return;
    }
    TokenToString(token, out, sizeof(out));
}

// A null script yields 0, which TokenText prints as "(unset)".
uint64_t ScriptToken(Audio::IScript* script, uint64_t key) {
    uint64_t value = 0;
    if (script)
        script->GetPropertyToken(key, &value);
    return value;
}

}  // namespace

// Priority numbers are not in order of importance, so they are ranked first: 2 and 3 give 3, 4
// gives 2, 0 gives 1, and the rest give 0. A playing line of priority 4 therefore survives a new 0
// (1 < 2) but not a new 2 (3 > 2).
uint32_t AvSoundVoiceRank(uint32_t priority) {
    switch (priority) {
    case 0:
        return 1;
    case 2:
    case 3:
        return 3;
    case 4:
        return 2;
    default:
        return 0;
    }
}

uint64_t AvSoundMapFoot(uint64_t foot, uint32_t race) {
    // Tested first, so race 1 gets its own token even for the two foot values remapped below.
    if (race == RACE_OWN_FOOT)
        return AV_SOUND_FOOT_RACE1;
    if (foot == 0x00000000000A3DE2ull)
        return 0x0000000000000088ull;
    if (foot == 0x0000000000000090ull)
        return 0x00000000000000D3ull;
    return foot;
}

// The host is kept as a raw pointer and is asked again in the destructor, so it must outlive this
// object.
CAvCharSound::CAvCharSound(IAvCharSoundHost* host) : m_host(host) {
    m_movement.m_smoothTime = AV_SOUND_MOVEMENT_SMOOTHING;
}

CAvCharSound::~CAvCharSound() {
    Au::IAuContext* audio = AuContext();
    // Advance reports health for the controlled character alone, so the cue is played just for
    // that one.
    if (m_host->IsControlled())
        audio->PlayCue(AU_CUE_LEAVE_LOW_HEALTH);
    ClearScript();
    ReleaseVoice();
    // The context holds a raw pointer to this object, so it is withdrawn before the memory goes.
    audio->UnregisterCombatant(this);
}

// Gives back the references taken in LoadScript. The voice is separate and carries on through a
// ReadScript.
void CAvCharSound::ClearScript() {
    if (m_script) {
        m_script->Release();
        m_script = nullptr;
    }
    if (m_emitter) {
        m_emitter->Release();
        m_emitter = nullptr;
    }
}

// Drops the reference without stopping the line, so PlayVoice and StopVoice call Stop first.
// m_voicePriority keeps its old value, which PlayVoice and StopVoiceUnlessHeld read only while
// m_voice is set.
void CAvCharSound::ReleaseVoice() {
    if (m_voice) {
        m_voice->Release();
        m_voice = nullptr;
    }
}

uint32_t CAvCharSound::GetRelation() {
    uint32_t attitude = 0;
    // Without a controlled character there is nobody to relate to. An attitude other than 0 or 1
    // ends in the same answer below.
    if (!m_host->GetAttitudeTowardControlled(&attitude))
        return RELATION_OTHER;
    if (attitude == ATTITUDE_FRIENDLY)
        return RELATION_FRIENDLY;
    if (attitude == ATTITUDE_HOSTILE)
        return RELATION_HOSTILE;
    return RELATION_OTHER;
}

// Swaps the two halves of the skill bar: slots 0 to 4 become 6 to 10, slots 5 to 9 become 1 to 5,
// and the rest, including 17 for no skill, become 0.
uint32_t CAvCharSound::GetActiveSkillClass() {
    uint32_t slot = m_host->GetActiveSkillSlot();
    if (slot < 5)
        return slot + 6;
    if (slot < 10)
        return slot - 4;
    return 0;
}

// Returns the caller's own buffer, so the reference is valid only as long as out is, and out must
// not be null.
Vec3& CAvCharSound::GetPosition(Vec3* out) {
    *out = m_host->GetPosition();
    return *out;
}

void CAvCharSound::SetModelAudible(bool audible) {
    if (IAvSoundModel* model = m_host->GetSoundModel())
        model->SetAudible(audible);
}

// Advance silences a character that is not controlled once m_audibleTime has run out, so the
// switch needs the timer to stay on. Another hit starts the 8 seconds again.
void CAvCharSound::MarkHeard() {
    SetModelAudible(true);
    m_audibleTime = AV_SOUND_AUDIBLE_TIME;
}

// Both ReadScript and SetControlled come here, so the context can be given the same agent
// repeatedly.
void CAvCharSound::UpdateAudioAgent() {
    AuContext()->RegisterCombatant(this);
}

// Drops cues that do not fit this character: facing needs a player, while downed, revived and the
// two life force cues need the controlled character. Other cues pass unfiltered.
void CAvCharSound::PlayCue(uint32_t cue) {
    switch (cue) {
    case AU_CUE_FACING:
        if (!m_host->IsPlayer())
            return;
        break;
    case AU_CUE_DOWNED:
    case AU_CUE_REVIVED:
    case AU_CUE_LIFE_FORCE_ENTERED:
    case AU_CUE_LIFE_FORCE_LEFT:
        if (!m_host->IsControlled())
            return;
        break;
    default:
        break;
    }
    AuContext()->PlayCue(cue);
}

void CAvCharSound::OnDeath() {
    // PlayHit and OnSkillEnd do not restart this while the host is dead.
    m_combatTime = 0.0f;
    if (m_host->IsControlled())
        AuContext()->PlayCue(AU_CUE_DEATH);
    else
        SetModelAudible(false);
}

void CAvCharSound::SetControlled(bool controlled) {
    if (controlled)
        UpdateAudioAgent();
    // Switched on in both directions. After control is lost, Advance switches it off again unless
    // the audible time is running or the character is the target selection.
    SetModelAudible(true);
}

void CAvCharSound::PlayScriptEvent(uint32_t low, uint32_t high) {
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // Low 5 and high 1 give 0x100000005.
    if (m_script)
        m_script->TriggerCue(uint64_t{high} << 32 | low, 0.0f);
}

// Writes the same key that LoadScript fills from the species, so the next ReadScript that gets a
// script replaces this value.
void CAvCharSound::SetScriptValue(uint32_t low, uint32_t high) {
    if (m_script)
        m_script->SetPropertyToken(AV_SOUND_SPECIES_TOKEN, uint64_t{high} << 32 | low);
}

void CAvCharSound::PlayVoice(const wchar* name, uint32_t priority) {
    if (!name)
        return;
    if (m_voice) {
        // Only a lower rank is dropped; a tie replaces the playing line, as when priority 2
        // follows 3.
        if (AvSoundVoiceRank(priority) < AvSoundVoiceRank(m_voicePriority))
            return;
        m_voice->Stop();
        ReleaseVoice();
    }
    uint64_t group = priority == VOICE_PRIORITY_GROUPED ? AV_SOUND_VOICE_GROUP : 0;
    m_voice = m_host->CreateVoiceScript(name, m_emitter, group);
    // The earlier line is already gone at this point, so a failed creation leaves the character
    // without a voice.
    if (!m_voice)
        return;
    m_voicePriority = priority;
    m_voice->Start();
    // Advance sets this back to 0 when it finds that the line has ended by itself.
    if (m_script)
        m_script->SetPropertyFloat(AV_SOUND_VOICE, 1.0f);
}

void CAvCharSound::StopVoice() {
    if (!m_voice)
        return;
    m_voice->Stop();
    ReleaseVoice();
}

void CAvCharSound::StopVoiceUnlessHeld() {
    if (m_voice && m_voicePriority == VOICE_PRIORITY_EMOTE)
        StopVoice();
}

void CAvCharSound::LoadScript() {
    IAvSoundModel* model = m_host->GetSoundModel();
    // m_scriptRequested stays false on this path, so Advance tries again until the model is ready.
    if (!model || !model->IsReady())
        return;
    // Set before it is known whether the model has a script, so that a model without one is not
    // asked every frame. ReadScript clears the flag to allow a new attempt.
    m_scriptRequested = true;
    // m_emitter is null here, so no reference is lost: ReadScript clears it first, and Advance
    // calls this only while m_scriptRequested is false.
    m_emitter = model->GetSoundEmitter();
    model->SetAudible(m_host->IsControlled());
    m_script = model->GetAudioScript();
    if (!m_script)
        return;

    float speciesValue = 1.0f;
    uint64_t speciesToken = 0;
    if (!m_host->GetSpecies(&speciesValue, &speciesToken)) {
        // The host may have written to the outputs before returning false, so the defaults are put
        // back.
        speciesValue = 1.0f;
        speciesToken = 0;
    }
    m_script->SetPropertyFloat(AV_SOUND_SPECIES_VALUE, speciesValue);
    m_script->SetPropertyToken(AV_SOUND_SPECIES_TOKEN, speciesToken);

    // Controlled is tested first because the controlled character can be a player as well.
    uint64_t kind = m_host->IsControlled() ? AV_SOUND_KIND_CONTROLLED
                    : m_host->IsPlayer()   ? AV_SOUND_KIND_PLAYER
                                           : AV_SOUND_KIND_MONSTER;
    m_script->SetPropertyToken(AV_SOUND_AGENT_KIND, kind);
    m_script->SetPropertyToken(AV_SOUND_PROFESSION, ProfessionToken(m_host->GetProfession()));
    m_script->SetPropertyToken(AV_SOUND_RACE, RaceToken(m_host->GetRace()));
    m_script->SetPropertyToken(AV_SOUND_SEX, SexToken(m_host->GetSex()));
}

void CAvCharSound::ReadScript() {
    m_scriptRequested = false;
    // A new script has no equipment values yet; the flag makes the next Advance that has a script
    // fill them in.
    m_paramsDirty = true;
    ClearScript();
    LoadScript();
    UpdateAudioAgent();
}

// The dirty flag is cleared only after both groups are written. A model that is not ready leaves
// it set for a later Advance.
void CAvCharSound::RefreshParameters() {
    IAvSoundModel* model = m_host->GetSoundModel();
    if (!m_script || !model || !model->IsReady())
        return;
    RefreshModelParameters(model);
    RefreshWeaponParameters();
    m_paramsDirty = false;
}

void CAvCharSound::RefreshModelParameters(IAvSoundModel* model) {
    ASSERT(m_script && model->IsReady());
    uint64_t bling = model->GetPropertyToken(AV_SOUND_BLING, AV_SOUND_BLING_DEFAULT);
    if (m_host->HasComposite()) {
        uint64_t armor = AV_SOUND_ARMOR_DEFAULT;
        uint64_t foot = AV_SOUND_FOOT_DEFAULT;
        std::vector<AvModelProperty> properties;
        model->GetProperties(&properties);
        for (const AvModelProperty& property : properties) {
            // An entry of another type can carry the same key, so the type is checked before the
            // value is taken as a token.
            if (property.type != AV_MODEL_PROPERTY_TOKEN)
                continue;
            // The last specific armor wins. Zero and the default are skipped, so 0x1234 followed
            // by the default stays 0x1234.
            if (property.key == AV_SOUND_ARMOR && property.value && property.value != AV_SOUND_ARMOR_DEFAULT)
                armor = property.value;
            else if (property.key == AV_SOUND_FOOT_PROPERTY)
                foot = property.value;
        }
        m_script->SetPropertyToken(AV_SOUND_ARMOR, armor);
        m_script->SetPropertyToken(AV_SOUND_BLING, bling);
        m_script->SetPropertyToken(AV_SOUND_FOOT, AvSoundMapFoot(foot, m_host->GetRace()));
    } else {
        // A model that is not composite is asked for the armor directly, and its foot token is not
        // written.
        m_script->SetPropertyToken(AV_SOUND_ARMOR, model->GetPropertyToken(AV_SOUND_ARMOR, AV_SOUND_ARMOR_DEFAULT));
        m_script->SetPropertyToken(AV_SOUND_BLING, bling);
    }
}

void CAvCharSound::RefreshWeaponParameters() {
    if (!m_script)
        return;
    uint32_t type = 0;
    // An empty hand writes 0 instead of being skipped, which clears the token of a weapon put
    // away.
    uint64_t main = m_host->GetActiveWeapon(false, &type) ? WeaponToken(type) : 0;
    uint64_t off = m_host->GetActiveWeapon(true, &type) ? WeaponToken(type) : 0;
    m_script->SetPropertyToken(AV_SOUND_MAIN_HAND, main);
    m_script->SetPropertyToken(AV_SOUND_OFF_HAND, off);
}

void CAvCharSound::PlayHit(uint32_t skill, IAvAgent* sourceAgent, uint32_t damageType, uint32_t flags) {
    (void)damageType;
    if (!m_host->IsDead())
        m_combatTime = AV_SOUND_COMBAT_TIME;
    CAvCharSound* source = sourceAgent ? m_host->GetSoundOf(sourceAgent) : nullptr;
    if (source) {
        source->m_combatTime = AV_SOUND_COMBAT_TIME;
        // At most one branch runs. A hit on or by the controlled character registers the other
        // side and makes it heard; a hit on a friend only registers the attacker.
        if (IsControlled()) {
            AuContext()->RegisterEnemy(source);
            source->MarkHeard();
        } else if (source->IsControlled()) {
            AuContext()->RegisterEnemy(this);
            MarkHeard();
        } else if (GetRelation() == RELATION_FRIENDLY) {
            AuContext()->RegisterEnemy(source);
        }
    }
    bool debug = AuContext()->IsCombatDebugging() &&
                 (IsControlled() || (source && source->IsControlled()));
    // The timers and registrations above do not depend on the script, so they count even when the
    // hit makes no sound.
    if (!m_script) {
        if (debug)
            m_host->WriteDebugLine("Missing audio script for this character!");
        return;
    }
    if (source && source->m_script) {
        m_script->SetPropertyToken(AV_SOUND_ATTACKER_SIZE, ScriptToken(source->m_script, AV_SOUND_SIZE));
        m_script->SetPropertyToken(AV_SOUND_ATTACKER_KIND, ScriptToken(source->m_script, AV_SOUND_AGENT_KIND));
    }
    // The flags are written as 0 as well as 1, so a critical hit does not carry over to the next
    // one.
    m_script->SetPropertyFloat(AV_SOUND_HIT_CRITICAL, (flags & DAMAGE_FLAG_CRITICAL) ? 1.0f : 0.0f);
    m_script->SetPropertyFloat(AV_SOUND_HIT_FLAG2, (flags & DAMAGE_FLAG_2) ? 1.0f : 0.0f);
    m_script->SetPropertyFloat(AV_SOUND_HIT_FUMBLE, (flags & DAMAGE_FLAG_FUMBLE) ? 1.0f : 0.0f);
    uint32_t weaponKind = 0;
    uint64_t weapon = 0;
    if (m_host->GetSkillWeaponKind(skill, &weaponKind))
        weapon = WeaponSkillToken(weaponKind);
    m_script->SetPropertyToken(AV_SOUND_HIT_WEAPON, weapon);
    // Fired after the parameters are set, so that the script reacts with this hit's values.
    m_script->TriggerCue(AV_SOUND_HIT_EVENT, 0.0f);
    if (debug)
        WriteHitLine();
}

// Reads the tokens back from the script, so the line shows what the script holds. PlayHit calls
// this only with a script; the text is at most 102 characters.
void CAvCharSound::WriteHitLine() {
    const char* who = IsControlled() ? "Local player is hit!"
                      : IsPlayer()   ? "Other player is hit!"
                                     : "Monster is hit!";
    char weapon[16], armor[16], size[16];
    TokenText(ScriptToken(m_script, AV_SOUND_HIT_WEAPON), weapon);
    TokenText(ScriptToken(m_script, AV_SOUND_ARMOR), armor);
    TokenText(ScriptToken(m_script, AV_SOUND_ATTACKER_SIZE), size);
    char line[256];
    snprintf(line, sizeof(line), "%s | Weapon: %.15s | Armor: %.15s | Attack size: %.15s", who, weapon, armor,
             size);
    m_host->WriteDebugLine(line);
}

void CAvCharSound::OnSkillEnd(IAvAgent* target) {
    CAvCharSound* view = target ? m_host->GetSoundOf(target) : nullptr;
    // Combat time passes from the target to the user of the skill, but a dead character takes
    // none.
    if (view && view->HasCombatTime() && !m_host->IsDead())
        m_combatTime = AV_SOUND_COMBAT_TIME;
}

void CAvCharSound::OnTargetChanged(IAvAgent* previousTarget) {
    if (!IsControlled())
        SetModelAudible(true);
    CAvCharSound* previous = previousTarget ? m_host->GetSoundOf(previousTarget) : nullptr;
    // Outside combat the previous target falls silent at once, and clearing its time drops what
    // was left of the 8 seconds.
    if (previous && !HasCombatTime()) {
        previous->SetModelAudible(false);
        previous->m_audibleTime = 0.0f;
    }
}

void CAvCharSound::ApplyScriptParameters(Audio::IScript* script) {
    // Checked before m_script, so a null argument is caught even when there is nothing to copy.
    ASSERT(script);
    if (!m_script)
        return;
    const uint64_t keys[] = {AV_SOUND_AGENT_KIND, AV_SOUND_LEVEL,      AV_SOUND_PROFESSION,
                             AV_SOUND_RACE,       AV_SOUND_SEX,        AV_SOUND_SKILL_SLOT,
                             AV_SOUND_TERRAIN,    AV_SOUND_OFF_HAND,   AV_SOUND_MAIN_HAND};
    for (uint64_t key : keys)
        m_script->CopyPropertyToScript(key, script);
}

void CAvCharSound::Advance(float dt) {
    if (m_combatTime > 0.0f)
        m_combatTime = std::max(0.0f, m_combatTime - dt);
    if (m_audibleTime > 0.0f) {
        // The call that brings the time to 0 does not silence the model; the next one does.
        m_audibleTime = std::max(0.0f, m_audibleTime - dt);
    } else if (!IsControlled()) {
        IAvSoundModel* model = m_host->GetSoundModel();
        if (model && model->IsAudible() && !m_host->IsTargetSelection())
            model->SetAudible(false);
    }
    if (!m_script && !m_scriptRequested)
        LoadScript();
    if (m_voice && !m_voice->IsPlaying()) {
        ReleaseVoice();
        if (m_script)
            m_script->SetPropertyFloat(AV_SOUND_VOICE, 0.0f);
    }
    // Placed before the script test below, so health is reported even for a character without a
    // script.
    if (IsControlled()) {
        float fraction = 1.0f;
        // Life force, a missing health object and a maximum of 0 all report full health, and the
        // last test also avoids dividing by zero.
        if (!m_host->IsInLifeForce()) {
            float current = 0.0f, maximum = 0.0f;
            if (m_host->GetHealth(&current, &maximum) && maximum > 0.0f)
                fraction = current / maximum;
        }
        AuContext()->SetHealth(fraction, m_host->IsDead());
    }
    if (!m_script)
        return;

    // The target is set further down, so this step runs on the intensity stored by the previous
    // call.
    m_movement.Update(dt);
    bool underWater = m_host->GetMedium() == MEDIUM_WATER && !m_host->IsAtWaterSurface();
    m_script->SetPropertyFloat(AV_SOUND_UNDER_WATER, underWater ? 1.0f : 0.0f);
    m_script->SetPropertyFloat(AV_SOUND_LEVEL, static_cast<float>(GetLevel()));
    m_script->SetPropertyFloat(AV_SOUND_SKILL_SLOT, static_cast<float>(GetActiveSkillClass()));

    float intensity = 0.0f;
    if (!IsRestingState(m_host->GetAgentState())) {
        float reference = m_host->GetReferenceSpeed();
        if (reference > 0.0f) {
            Vec3 velocity = m_host->GetVelocity();
            // Speed relative to the reference, capped at 1: 150 of 300 gives 0.5, while 297.1 of
            // 300 is just over 0.99 and becomes 1.
            intensity = MathMagnitude(velocity) / reference;
            if (intensity > 0.99f)
                intensity = 1.0f;
        }
        uint64_t surface = m_host->GetSurfaceToken();
        // A surface of 0 leaves the last known terrain in the script.
        if (surface) {
            m_script->SetPropertyToken(AV_SOUND_TERRAIN, surface);
            if (IsControlled() && AuContext()->IsTerrainDebugging()) {
                char text[16];
                TokenText(surface, text);
                char line[48];
                snprintf(line, sizeof(line), "Terrain type: %.15s", text);
                m_host->WriteDebugLine(line);
            }
        }
    }
    m_movement.m_target = intensity;
    // Either value above 0.7 keeps the time running, so a short dip in speed does not reset it
    // once the smoothed value has climbed.
    if (m_movement.m_value > AV_SOUND_FAST_THRESHOLD || intensity > AV_SOUND_FAST_THRESHOLD)
        m_fastTime += dt;
    else
        m_fastTime = 0.0f;
    m_script->SetPropertyFloat(AV_SOUND_MOVEMENT, intensity);
    m_script->SetPropertyFloat(AV_SOUND_MOVEMENT_SMOOTHED, m_movement.m_value);
    m_script->SetPropertyFloat(AV_SOUND_FAST_TIME, m_fastTime);

    if (m_paramsDirty)
        RefreshParameters();

    // Comes after the refresh, so changed equipment shows in the same frame's line. Four texts of
    // 15 characters make 115 at most, which fits the buffer.
    if (IsControlled() && AuContext()->IsArmorDebugging()) {
        char armor[16], bling[16], foot[16], size[16];
        TokenText(ScriptToken(m_script, AV_SOUND_ARMOR), armor);
        TokenText(ScriptToken(m_script, AV_SOUND_BLING), bling);
        TokenText(ScriptToken(m_script, AV_SOUND_FOOT), foot);
        TokenText(ScriptToken(m_script, AV_SOUND_SIZE), size);
        char line[128];
        snprintf(line, sizeof(line), "Armor type: %.15s | Bling type: %.15s | Foot type: %.15s | Size type: %.15s",
                 armor, bling, foot, size);
        m_host->WriteDebugLine(line);
    }
}

}  // namespace AgentView
