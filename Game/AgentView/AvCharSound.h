#pragma once
// The character view's voice in the game audio: the model's audio script
// and emitter, the script's parameters (who the character is, what it wears
// and wields, where and how fast it moves, who hits it), voice lines by
// priority, and the character's entry in the game audio's agent lists with
// the audible switch of its model.

#include "Core/Basics/SpringDamper.h"
#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Game/AgentView/AuContext.h"

#include <vector>

class IAvAgent;

namespace Audio {
class IEmitter;
class IScript;
}  // namespace Audio

namespace AgentView {

// Script parameter keys.
constexpr uint64_t AV_SOUND_AGENT_KIND = 0x0000002C33490503ull;
constexpr uint64_t AV_SOUND_LEVEL = 0x0030B62B08574825ull;
constexpr uint64_t AV_SOUND_PROFESSION = 0x0000002C33433E50ull;
constexpr uint64_t AV_SOUND_RACE = 0x0000000000028C32ull;
constexpr uint64_t AV_SOUND_SEX = 0x00000000000060B3ull;
constexpr uint64_t AV_SOUND_SKILL_SLOT = 0x0000147B26C62573ull;
constexpr uint64_t AV_SOUND_TERRAIN = 0x001619A3921948B4ull;
constexpr uint64_t AV_SOUND_MAIN_HAND = 0x000009941CF804B7ull;
constexpr uint64_t AV_SOUND_OFF_HAND = 0x00000633DCF804B7ull;
constexpr uint64_t AV_SOUND_SPECIES_VALUE = 0x0000AC08E6C291EDull;
constexpr uint64_t AV_SOUND_SPECIES_TOKEN = 0x02D0349D1C5A39E3ull;
constexpr uint64_t AV_SOUND_ARMOR = 0x000005866927B641ull;
constexpr uint64_t AV_SOUND_BLING = 0x0000058668772582ull;
constexpr uint64_t AV_SOUND_FOOT = 0x0000002C334A3DE6ull;
constexpr uint64_t AV_SOUND_SIZE = 0x0000002C3342E933ull;
constexpr uint64_t AV_SOUND_ATTACKER_SIZE = 0x02C3342E9335D281ull;
constexpr uint64_t AV_SOUND_ATTACKER_KIND = 0x02C334905035D281ull;
constexpr uint64_t AV_SOUND_HIT_CRITICAL = 0x00000000000A2643ull;
constexpr uint64_t AV_SOUND_HIT_FLAG2 = 0x00000000008A04A4ull;
constexpr uint64_t AV_SOUND_HIT_FUMBLE = 0x00000000000136A6ull;
constexpr uint64_t AV_SOUND_HIT_WEAPON = 0x0031895CDCF804B7ull;
constexpr uint64_t AV_SOUND_VOICE = 0x03B9390B2051A5F6ull;
constexpr uint64_t AV_SOUND_UNDER_WATER = 0x000245A06F2291D5ull;
constexpr uint64_t AV_SOUND_MOVEMENT = 0x0000000000429613ull;
constexpr uint64_t AV_SOUND_MOVEMENT_SMOOTHED = 0x0010A584D147BDB3ull;
constexpr uint64_t AV_SOUND_FAST_TIME = 0x000000015A9A3AB2ull;

// Agent kind values.
constexpr uint64_t AV_SOUND_KIND_CONTROLLED = 0x0048B90B20C08DECull;
constexpr uint64_t AV_SOUND_KIND_PLAYER = 0x00000000245C8590ull;
constexpr uint64_t AV_SOUND_KIND_MONSTER = 0x000000048B49B9EDull;

// The model's property key of the foot kind, and the defaults.
constexpr uint64_t AV_SOUND_FOOT_PROPERTY = 0x02C334904B7A3DE6ull;
constexpr uint64_t AV_SOUND_ARMOR_DEFAULT = 0x0000000000899586ull;
constexpr uint64_t AV_SOUND_BLING_DEFAULT = 0x000000000002B9EEull;
constexpr uint64_t AV_SOUND_FOOT_DEFAULT = 0x0000000000000242ull;
constexpr uint64_t AV_SOUND_FOOT_RACE1 = 0x00000000000002F0ull;

constexpr uint64_t AV_SOUND_HIT_EVENT = 0x000000000144A1CFull;
constexpr uint64_t AV_SOUND_VOICE_GROUP = 0x000004ABD851A5F6ull;

constexpr float AV_SOUND_COMBAT_TIME = 8.0f;
constexpr float AV_SOUND_AUDIBLE_TIME = 8.0f;
constexpr float AV_SOUND_MOVEMENT_SMOOTHING = 3.0f;
constexpr float AV_SOUND_FAST_THRESHOLD = 0.7f;

// Game audio cues the sound view plays.
constexpr uint32_t AU_CUE_FACING = 13;
constexpr uint32_t AU_CUE_DEATH = 47;
constexpr uint32_t AU_CUE_DOWNED = 49;
constexpr uint32_t AU_CUE_LEAVE_LOW_HEALTH = 61;
constexpr uint32_t AU_CUE_REVIVED = 62;
constexpr uint32_t AU_CUE_LIFE_FORCE_ENTERED = 68;
constexpr uint32_t AU_CUE_LIFE_FORCE_LEFT = 69;

// One property of a model file.
struct AvModelProperty {
    uint64_t key;
    uint32_t type;
    uint64_t value;
};
constexpr uint32_t AV_MODEL_PROPERTY_TOKEN = 2;

// The engine model as the sound view uses it.
class IAvSoundModel {
public:
    virtual bool IsReady() = 0;
    // One reference to the caller each; the script may be null.
    virtual Audio::IEmitter* GetSoundEmitter() = 0;
    virtual Audio::IScript* GetAudioScript() = 0;
    virtual bool IsAudible() = 0;
    virtual void SetAudible(bool audible) = 0;
    virtual uint64_t GetPropertyToken(uint64_t key, uint64_t defaultValue) = 0;
    virtual void GetProperties(std::vector<AvModelProperty>* out) = 0;

protected:
    ~IAvSoundModel() = default;
};

class CAvCharSound;

// What the sound view reads of the character view.
class IAvCharSoundHost {
public:
    // Null without a model.
    virtual IAvSoundModel* GetSoundModel() = 0;
    virtual bool HasComposite() = 0;
    virtual bool IsControlled() = 0;
    virtual bool IsPlayer() = 0;
    virtual bool IsDead() = 0;
    // False when there is no controlled character; else the attitude toward
    // its agent (0 friendly, 1 hostile).
    virtual bool GetAttitudeTowardControlled(uint32_t* attitude) = 0;
    virtual uint32_t GetLevel() = 0;
    virtual uint32_t GetEffectiveLevel() = 0;
    // The skill bar slot of the active skill order (17: none).
    virtual uint32_t GetActiveSkillSlot() = 0;
    virtual Vec3 GetPosition() = 0;
    virtual Vec3 GetVelocity() = 0;
    // The species (transformation or non-player): its float and token.
    virtual bool GetSpecies(float* value, uint64_t* token) = 0;
    virtual uint32_t GetProfession() = 0;
    virtual uint32_t GetRace() = 0;
    virtual uint32_t GetSex() = 0;
    // The active main-hand or off-hand item is a weapon of that type.
    virtual bool GetActiveWeapon(bool offHand, uint32_t* weaponType) = 0;
    // The weapon kind of a skill; false without a skill definition.
    virtual bool GetSkillWeaponKind(uint32_t skill, uint32_t* weaponKind) = 0;
    virtual bool IsTargetSelection() = 0;
    // The motion tracker's agent state (0 to 8).
    virtual uint32_t GetAgentState() = 0;
    virtual uint32_t GetMedium() = 0;
    virtual bool IsAtWaterSurface() = 0;
    // The agent's reference movement speed.
    virtual float GetReferenceSpeed() = 0;
    virtual uint64_t GetSurfaceToken() = 0;
    // The profession in its life-force state, and the health (false
    // without a health object).
    virtual bool IsInLifeForce() = 0;
    virtual bool GetHealth(float* current, float* maximum) = 0;
    // The sound view of another agent's character view, or null.
    virtual CAvCharSound* GetSoundOf(IAvAgent* agent) = 0;
    // A voice script for the name on the emitter, in the group (0 none);
    // one reference to the caller, or null.
    virtual Audio::IScript* CreateVoiceScript(const wchar* name, Audio::IEmitter* emitter, uint64_t group) = 0;
    // A line on the chat's debug channel.
    virtual void WriteDebugLine(const char* line) = 0;

protected:
    ~IAvCharSoundHost() = default;
};

class CAvCharSound final : public Au::IAuAgent {
public:
    explicit CAvCharSound(IAvCharSoundHost* host);
    ~CAvCharSound();
    CAvCharSound(const CAvCharSound&) = delete;
    CAvCharSound& operator=(const CAvCharSound&) = delete;

    // Au::IAuAgent
    uint32_t GetRelation() override;
    uint32_t GetLevel() override { return m_host->GetLevel(); }
    uint32_t GetEffectiveLevel() override { return m_host->GetEffectiveLevel(); }
    uint32_t GetActiveSkillClass() override;
    Vec3& GetPosition(Vec3* out) override;
    bool IsControlled() override { return m_host->IsControlled(); }
    bool HasCombatTime() override { return m_combatTime > 0.0f; }
    bool IsPlayer() override { return m_host->IsPlayer(); }

    void UpdateAudioAgent();
    void PlayCue(uint32_t cue);
    void OnDeath();
    void SetControlled(bool controlled);
    void PlayScriptEvent(uint32_t low, uint32_t high);
    void SetScriptValue(uint32_t low, uint32_t high);
    // Priority types 0 to 6.
    void PlayVoice(const wchar* name, uint32_t priority);
    void StopVoice();
    void StopVoiceUnlessHeld();
    void ReadScript();
    void InvalidateParameters() { m_paramsDirty = true; }
    void RefreshWeaponParameters();
    void PlayHit(uint32_t skill, IAvAgent* source, uint32_t damageType, uint32_t flags);
    void OnSkillEnd(IAvAgent* target);
    void OnTargetChanged(IAvAgent* previousTarget);
    void ApplyScriptParameters(Audio::IScript* script);
    void Advance(float dt);

    float GetCombatTime() const { return m_combatTime; }
    float GetAudibleTime() const { return m_audibleTime; }
    Audio::IScript* GetScript() const { return m_script; }
    Audio::IScript* GetVoice() const { return m_voice; }
    uint32_t GetVoicePriority() const { return m_voicePriority; }
    float GetFastTime() const { return m_fastTime; }

private:
    void LoadScript();
    void RefreshParameters();
    void RefreshModelParameters(IAvSoundModel* model);
    void ReleaseVoice();
    void SetModelAudible(bool audible);
    // Heard by the controlled character through a hit.
    void MarkHeard();
    void WriteHitLine();
    void ClearScript();

    IAvCharSoundHost* m_host;
    bool m_scriptRequested = false;
    float m_combatTime = 0.0f;
    float m_audibleTime = 0.0f;
    Audio::IScript* m_script = nullptr;
    Audio::IEmitter* m_emitter = nullptr;
    Audio::IScript* m_voice = nullptr;
    uint32_t m_voicePriority = 6;
    bool m_paramsDirty = true;
    CSpringDamper m_movement;
    float m_fastTime = 0.0f;
};

// The rank of a voice line's priority type.
uint32_t AvSoundVoiceRank(uint32_t priority);
// The foot token a composite model's property gives for a race.
uint64_t AvSoundMapFoot(uint64_t foot, uint32_t race);

}  // namespace AgentView
