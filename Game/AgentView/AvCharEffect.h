#pragma once
// The character view's effects: the host the effect module's effects start
// on and call back into (placement, materials, sounds, equipment), and the
// effects the view keeps by itself from the character's state every frame:
// the map morpher, footfalls, the camera's water scenes, water rings and
// wakes, breath under water, footprints and animation-event effects; and
// the effects of the character's events (hits, deaths, stuns, emotes,
// skills, buffs, loot, armour and effects the server starts).

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Game/AgentView/AvSelectionEffect.h"
#include "Game/Effect/EffectClientHost.h"

#include <initializer_list>
#include <memory>
#include <vector>

namespace NMap {
class IMapMorpher;
struct MapDecalRecord;
}
namespace Content {
struct CSkillDef;
}

namespace AgentView {

// The built-in effects, by id.
enum EAvCommonEffect : uint32_t {
    AV_EFFECT_COLD_BREATH = 0,
    AV_EFFECT_FOOTFALL_DIRT = 1,
    AV_EFFECT_LAND = 2,
    AV_EFFECT_LAND_HARD = 3,
    AV_EFFECT_FOOTFALL_MUD = 4,
    AV_EFFECT_FOOTFALL_SAND = 5,
    AV_EFFECT_FOOTFALL_SNOW = 6,
    AV_EFFECT_FOOTFALL_WATER = 7,
    AV_EFFECT_LAND_WATER = 8,
    AV_EFFECT_LAND_HARD_WATER = 9,
    AV_EFFECT_FOOTFALL_WATER_PROP = 10,
    AV_EFFECT_SHATTER = 11,
    AV_EFFECT_UNDERWATER_BREATH = 12,
    AV_EFFECT_HAND_SPLASH = 13,
    AV_EFFECT_MASK_BREATH = 14,
    AV_EFFECT_WATER_RINGS = 15,
    AV_EFFECT_WATER_RINGS_STANDING = 16,
    AV_EFFECT_WATER_SPLASH = 17,
    AV_EFFECT_WATER_SPLASH_MEDIUM = 18,
    AV_EFFECT_WATER_WAKE = 19,
    AV_EFFECT_WATER_WAKE_RUNNING = 20,
    AV_EFFECT_COMMON_COUNT = 21,
};

// Attach kinds of PlaceEffect.
constexpr uint32_t AV_ATTACH_TOWARD = 2;
constexpr uint32_t AV_ATTACH_AT = 3;
constexpr uint32_t AV_ATTACH_AT_TOWARD = 5;
constexpr uint32_t AV_ATTACH_GROUND = 6;

constexpr uint32_t AV_FOOTFALL_INTERVAL_MS = 500;
constexpr float AV_FOOTPRINT_SPACING_SQ = 400.0f;
constexpr uint64_t AV_SURFACE_WADING = 4151;
constexpr uint64_t AV_SCENE_WATER_EXIT = 0x000000000102594Aull;
constexpr uint64_t AV_SCENE_UNDERWATER = 0x000000000102594Dull;
constexpr uint64_t AV_SCENE_DEPTH = 9060516;
constexpr uint32_t AV_WATER_EXIT_INTERVAL_MS = 1000;
constexpr uint32_t AV_GROUND_RAY_MASK = 0x1E10;
// The downward reach of the ground placement's ray.
constexpr float AV_GROUND_RAY_LENGTH = 36.0f;

// Animation events.
constexpr uint64_t AV_EVENT_SHATTER = 0x000245A50289B189ull;
constexpr uint64_t AV_EVENT_HAND_SPLASH0 = 0x002261642647050Cull;
constexpr uint64_t AV_EVENT_HAND_SPLASH1 = 0x0022616426470512ull;
constexpr uint64_t AV_EVENT_FOOTFALL_BALL1 = 0x00000EBBC947BCD2ull;
constexpr uint64_t AV_EVENT_FOOTFALL_BALL0 = 0x00000EBBC947BCCCull;
constexpr uint64_t AV_EVENT_FOOTPRINT1 = 0x000000042B47BCD2ull;
constexpr uint64_t AV_EVENT_FOOTPRINT0 = 0x000000042B47BCCCull;
constexpr uint64_t AV_EVENT_BLUR = 0x0000000000095582ull;

constexpr uint64_t AV_BONE_BALL0 = 0x00C63022;
constexpr uint64_t AV_BONE_BALL1 = 0x01263022;
constexpr uint64_t AV_BONE_ANKLE0 = 0x18562DC1;
constexpr uint64_t AV_BONE_ANKLE1 = 0x24562DC1;
constexpr uint64_t AV_BONE_HAND0 = 0x00000023828A18ACull;
constexpr uint64_t AV_BONE_HAND1 = 0x0000047051441D32ull;

// The tweaker's values the effects read.
struct AvEffectTweaks {
    float boundsOffset = -12.0f;
    float morphCollisionScale = 1.0f;
    float morphTimeScale = 1.0f;
    float rumbleCritScale = 0.5f;
    float rumbleHitScale = 0.2f;
    float rumbleTime = 0.25f;
    // The missile morpher's radius and strength factor.
    float missileCollision = 20.0f;
    float missileTimeScale = 5.0f;
};
AvEffectTweaks& AvEffectGetTweaks();

// A footprint decal as the map's decal module takes it.
struct AvFootprintDecal {
    Vec3 position;
    float rotation;
    uint32_t race;
    Vec2 size;
    Vec2 textureScale;
    Vec2 textureOffset;
    float lifetime;
    float fade;
};

// The footprint files ([Game.Footprints] of the settings): the material
// and one texture per race (0 to 4), archive file paths. Unset by default:
// a race without its texture, or any without the material, lays no
// footprint. Null or empty entries unset.
constexpr uint32_t AV_FOOTPRINT_RACES = 5;
// The decal's depth (half) below and above its position.
constexpr float AV_FOOTPRINT_DEPTH = 20.0f;
void AvSetFootprintFiles(const wchar* material, const wchar* const textures[AV_FOOTPRINT_RACES]);
// The map decal of a footprint: its place, turn, size, the race's texture
// over the footprint material, the texture scale and offset and the
// lifetime; false (nothing written) while those files are not set. The
// record's names live in the map's file table (held while a map is).
bool AvFootprintDecalRecord(const AvFootprintDecal& decal, NMap::MapDecalRecord* out);

// A camera water scene of the cinema module.
class IAvScene {
public:
    virtual void Play(float time) = 0;
    virtual void Stop() = 0;
    virtual bool IsPlaying() = 0;
    virtual void SetParameter(uint64_t token, float value) = 0;
    virtual void Release() = 0;

protected:
    ~IAvScene() = default;
};

class CAvCharEffect;

// One entry of a skill's effect list.
struct AvEffectListEntry {
    const Content::CEffectDef* definition;
    uint32_t attachKind;
    // 2: placed only; any other mode attaches.
    uint32_t attachMode;
    // 1: the character's own model; 2: the source's model.
    uint32_t attachTarget;
    uint64_t boneToken;
};

// The entries of a skill's effect list (appended; none without a skill).
void AvSkillEffectList(const Content::CSkillDef* skill, uint32_t list, std::vector<AvEffectListEntry>* out);

// Starts a list entry's effect on a host by the entry's attach mode: mode 2
// leaves it placed; mode 0 sets both start flags, mode 1 the first only,
// any other mode the second only. target is the model the entry's attach
// target names (null for none).
void AvStartListEntry(EffectClient::IEffect* effect, EffectClient::IEffectHost* host, NModel::IModel* attachment,
                      NModel::IModel* target, const AvEffectListEntry& entry);

// An emote's, lurk's or armour's effect: bit 0 of the flags makes it last
// and loop.
struct AvTimedEffect {
    uint8_t flags;
    uint32_t timeMs;
    const Content::CEffectDef* definition;
};

// A buff of the character's combatant: its definition's key and its skill.
struct AvBuff {
    uint32_t key;
    uint32_t skill;
};

constexpr uint32_t AV_SKILL_EFFECT_LISTS = 17;
constexpr uint32_t AV_SKILLBAR_SLOTS = 17;
constexpr uint32_t AV_DAMAGE_TYPES = 9;
constexpr uint32_t AV_SKILL_BUFF_STOWABLE = 1u << 2;

// What the effects read of the character view and do through it.
class IAvCharEffectHost {
public:
    virtual Agent::IAgent* GetAgent() = 0;
    // Null without a model.
    virtual NModel::IModel* GetModel() = 0;
    virtual bool IsControlled() = 0;
    virtual bool IsPlayer() = 0;
    virtual Vec3 GetPosition() = 0;
    // The facing as a unit vector.
    virtual Vec3 GetFacingDirection() = 0;
    virtual Vec3 GetAgentCenter() = 0;
    virtual float GetAgentRadius() = 0;
    virtual float GetAgentScale() = 0;
    virtual Vec3 GetVelocity() = 0;
    // The engine agent's state and the state the view keeps (0 to 8).
    virtual uint32_t GetAgentState() = 0;
    virtual uint32_t GetViewAgentState() = 0;
    virtual uint32_t GetMedium() = 0;
    virtual float GetWaterSurfaceHeight() = 0;
    virtual uint64_t GetSurfaceToken() = 0;
    // The view's standing-in-water-on-a-prop flag, and the model's footfall
    // switch.
    virtual bool IsInWaterOnProp() = 0;
    virtual bool IsFootfallSuppressed() = 0;
    virtual uint32_t GetTimeMs() = 0;
    virtual bool CastRay(const Vec3& from, const Vec3& to, uint32_t mask, Vec3* hit, Vec3* normal) = 0;
    // The unset vector for a missing bone.
    virtual Vec3 GetBonePosition(uint64_t token) = 0;
    // Null for a name the content does not have.
    virtual const Content::CEffectDef* FindEffectDef(const wchar* name) = 0;
    // The map's morph region makes and ends morphers (null without one).
    virtual NMap::IMapMorpher* CreateMorpher() = 0;
    virtual void DestroyMorpher(NMap::IMapMorpher* morpher) = 0;
    virtual uint32_t GetRace() = 0;
    virtual float GetViewScale() = 0;
    virtual void AddFootprintDecal(const AvFootprintDecal& decal) = 0;
    // The buff effect of key 12 is active, and the head armour is a
    // breathing mask.
    virtual bool HasBreathBuff() = 0;
    virtual bool IsWearingBreathingMask() = 0;
    // The world view's camera: its position and depth below the water
    // surface; false without a camera.
    virtual bool GetCamera(Vec3* position, float* depth) = 0;
    virtual IAvScene* CreateScene(uint64_t token) = 0;
    virtual void ShakeCamera(uint32_t preset) = 0;
    // The client character's sound event.
    virtual void PlaySoundEvent(uint64_t token) = 0;
    // The equipment view puts a model effect's model on an attach point or
    // takes it off.
    virtual void AttachEquipmentModel(EffectClient::IEffect* effect, uint64_t token, bool attach) = 0;
    // The animation machine's state; the model's animation time scale.
    virtual uint32_t GetMachineState() = 0;
    virtual void SetAnimationTimeScale(float scale) = 0;
    virtual uint32_t GetProfessionValue() = 0;

    // Content: a skill's effect list (false without the skill definition),
    // its buff part's flags (false without one), emotes, lurks and armour.
    virtual bool GetSkillEffects(uint32_t skill, uint32_t list, std::vector<AvEffectListEntry>* out) = 0;
    virtual bool GetSkillBuffFlags(uint32_t skill, uint32_t* flags) = 0;
    virtual bool GetEmoteEffects(uint32_t emote, std::vector<AvTimedEffect>* out) = 0;
    virtual bool GetLurkEffects(uint32_t lurk, std::vector<AvTimedEffect>* out) = 0;
    virtual bool GetArmorEffects(const void* item, uint32_t* armorKind, std::vector<AvTimedEffect>* out) = 0;
    // The skill of a content name (0: none).
    virtual uint32_t FindSkill(const wchar* name) = 0;
    // Other agents: their position, their character view's model and effects.
    virtual bool GetAgentPosition(Agent::IAgent* agent, Vec3* out) = 0;
    virtual NModel::IModel* GetModelOf(Agent::IAgent* agent) = 0;
    virtual CAvCharEffect* GetEffectsOf(Agent::IAgent* agent) = 0;
    // The effect host and model of a character or gadget target; false for
    // any other agent.
    virtual bool GetTargetHost(Agent::IAgent* agent, EffectClient::IEffectHost** host, NModel::IModel** model) = 0;
    // The view's weapon state and the equipment's weapon models (null when
    // missing).
    virtual uint32_t GetWeaponState() = 0;
    virtual NModel::IModel* GetWeaponModel(uint32_t index) = 0;
    // Appends the models of the shown equipment.
    virtual void GetEquipmentModels(std::vector<NModel::IModel*>* out) = 0;
    virtual bool AreWeaponsDrawn() = 0;
    // The combatant's buffs: how many instances of a skill's buff, and all
    // of them in the buff manager's order.
    virtual uint32_t CountBuffs(uint32_t skill) = 0;
    virtual void GetBuffs(std::vector<AvBuff>* out) = 0;
    virtual uint32_t GetSkillbarSkill(uint32_t slot) = 0;
    virtual uint32_t GetMapId() = 0;
    virtual bool HasLoot() = 0;

protected:
    ~IAvCharEffectHost() = default;
};

class CAvCharEffect : public EffectClient::IEffectHost {
public:
    explicit CAvCharEffect(IAvCharEffectHost* host);
    ~CAvCharEffect();
    CAvCharEffect(const CAvCharEffect&) = delete;
    CAvCharEffect& operator=(const CAvCharEffect&) = delete;

    // EffectClient::IEffectHost
    bool IsTopMaterial(EffectClient::IEffect* effect) override;
    bool IsActiveMaterial(EffectClient::IEffect* effect) override;
    bool IsReady() override { return true; }
    void PlaceEffect(EffectClient::IEffect* effect, uint32_t kind, const Vec3& point, const Vec3& position) override;
    void PlaySound(uint32_t tokenLow, uint32_t tokenHigh) override;
    void RemoveMaterial(EffectClient::IEffect* effect) override;
    void AddMaterial(EffectClient::IEffect* effect) override;
    void AttachModel(EffectClient::IEffect* effect, uint32_t tokenLow, uint32_t tokenHigh) override;
    void DetachModel(EffectClient::IEffect* effect, uint32_t tokenLow, uint32_t tokenHigh) override;

    void Update(float dt);
    void SetEnabled(bool enable);
    bool IsSuppressed() const { return (m_flags & 1u) != 0; }
    void OnAnimationEvent(uint64_t token);
    void OnModelChanged();
    void OnAgentStateChanged(uint32_t previousState, uint32_t previousLevel, uint32_t newState, uint32_t newLevel);
    void UpdateBreath();

    void OnModelReloaded();
    // The equipment's models changed: the outline goes onto the new ones.
    void OnEquipmentChanged() { m_selection.ResetApplied(); }

    // The common road of event effects; controlled false passes no
    // controlled-character flag.
    EffectClient::IEffect* CreateEffect(const Content::CEffectDef* definition, int32_t duration, bool loop,
                                        Agent::IAgent* source, bool controlled = true);
    void AttachToModel(EffectClient::IEffect* effect, bool flag1, bool flag2);
    void StopEffect(TRef<EffectClient::IEffect>& reference, bool immediately);
    void PlayCameraShake(uint32_t preset);
    // The built-in effect of an id (null when the content has none).
    static const Content::CEffectDef* GetCommonEffectDef(uint32_t effect);
    // The footfall effect of the surface under the character, or null.
    static const Content::CEffectDef* GetFootfallEffectDef(uint64_t surface);
    void PlayFootfall(const Vec3& position);

    // The process's camera water scenes: made when a character becomes the
    // controlled one, released with its effects.
    void PrepareWaterScenes();
    static bool HasWaterScenes();

    // Reactions to the character's events.
    void Initialize();
    void PlayPersonalEffect();
    void PlayEffect(const Content::CEffectDef* definition, uint32_t kind, Agent::IAgent* source);
    void PlayEffectByName(const wchar* name, uint32_t kind, Agent::IAgent* source);
    void PlayEffectAt(const Content::CEffectDef* definition, const Vec3& position, uint32_t kind);
    void PlayEffectOriented(const Content::CEffectDef* definition, const Vec3& position, const Vec3& direction);
    void PlaySkillEffectList(uint32_t skill, uint32_t list, Agent::IAgent* source, const wchar* fallbackName);
    EffectClient::IEffect* StartListEffect(const AvEffectListEntry& entry, uint32_t list, Agent::IAgent* source);
    void AttachToCharacter(EffectClient::IEffect* effect, NModel::IModel* attachment, const AvEffectListEntry& entry,
                           Agent::IAgent* source);
    void AttachToWeapon(EffectClient::IEffect* effect, const AvEffectListEntry& entry, Agent::IAgent* source,
                        bool second);
    void PreloadSkillEffects(uint32_t skill);
    void ReleaseSkillEffects(uint32_t skill);

    void OnBlock(Agent::IAgent* other);
    void OnKnockdown();
    void OnLand(bool hard);
    void OnLandSplat();
    void OnKnockback();
    void OnDamage(uint32_t skill, Agent::IAgent* source, uint32_t damageType, uint32_t flags);
    void OnDeath(uint32_t damageType);
    void OnDowned(uint32_t damageType);
    void OnPersonalityActivated(uint32_t value);
    void OnStunBegin(Agent::IAgent* source, uint32_t kind);
    void OnStunEnd();
    void OnLurkBegin(uint32_t lurk);
    void OnEmoteBegin(uint32_t emote);
    void OnEmoteEnd();
    void OnSkillBegin(uint32_t skill, Agent::IAgent* target);
    void OnSkillStepEffect(uint32_t skill);
    void OnSkillEnd();
    void OnSkillCancel();
    void OnSkillFizzle();
    void OnSkillStreakBegin(uint32_t skill, uint32_t index);
    void OnSkillStreakEnd(uint32_t index);
    void OnSkillbarRefresh();
    void OnSlotSkillChanged(uint32_t slot, uint32_t previousSkill);
    void OnControlledChanged(bool controlled);
    void OnWeaponsDrawnChanged(bool drawn);
    void OnBuffAdded(const AvBuff& buff);
    void OnBuffRemoved(const AvBuff& buff);
    void OnLootStateChanged(bool hasLoot);
    void OnLootRemoved();
    void OnServerEffect(const EffectClient::EffectRequest& request);
    void OnArmorEquipped(const void* item);
    void OnArmorRemoved(const void* item);

    uint32_t GetBuffEffectCount() const { return static_cast<uint32_t>(m_buffs.size()); }
    uint32_t GetStowedCount() const { return static_cast<uint32_t>(m_stowed.size()); }
    uint32_t GetSkillEffectCount() const { return static_cast<uint32_t>(m_skillEffects.size()); }
    uint32_t GetEmoteEffectCount() const { return static_cast<uint32_t>(m_emoteEffects.size()); }
    uint32_t GetArmorEffectCount() const { return static_cast<uint32_t>(m_armor.size()); }
    EffectClient::IEffect* GetStun() const { return m_stun.Get(); }
    EffectClient::IEffect* GetStreak(uint32_t index) const { return m_streaks[index].Get(); }
    EffectClient::IEffect* GetCorpseSparkle() const { return m_corpseSparkle.Get(); }

    uint32_t GetLastFootfallMs() const { return m_lastFootfallMs; }
    uint32_t GetPlacedCount() const { return static_cast<uint32_t>(m_placed.size()); }
    EffectClient::IEffect* GetRings() const { return m_rings.effect.Get(); }
    EffectClient::IEffect* GetWake() const { return m_wake.effect.Get(); }
    EffectClient::IEffect* GetBreath() const { return m_breath.Get(); }
    EffectClient::IEffect* GetMaskBreath() const { return m_maskBreath.Get(); }
    uint32_t GetMaterialCount() const { return static_cast<uint32_t>(m_materials.size()); }

protected:
    struct PlaceRecord {
        uint32_t word = 0;
        TRef<EffectClient::IEffect> effect;
        uint64_t bone = 0;
    };
    struct MaterialEntry {
        TRef<EffectClient::IEffect> effect;
        int32_t priority;
    };
    struct ArmorEntry {
        const void* item;
        TRef<EffectClient::IEffect> effect;
    };
    struct BuffEntry {
        uint32_t key;
        uint32_t skill;
        TRef<EffectClient::IEffect> effect;
    };
    struct StowedBuff {
        uint32_t key;
        uint32_t skill;
        const Content::CEffectDef* definition;
    };

    void UpdateMorpher(float dt);
    void UpdateFootfall();
    void UpdateWaterScenes();
    void UpdateWater();
    void UpdatePlaced();
    void UpdateSelection();
    void ClearSlot(PlaceRecord& slot);
    void HandSplash(uint32_t hand);
    void Footprint(uint32_t foot);
    void LayFootprint(uint32_t foot);
    void PlayAt(uint32_t commonEffect, const Vec3& position, uint32_t kind);
    bool IsResting();
    void PlayLanding(uint32_t waterEffect, uint32_t landEffect);
    void PlayAtCharacter(const wchar* waterName, const wchar* landName);
    void ShowBuff(uint32_t key, uint32_t skill, const Content::CEffectDef* definition);
    const Content::CEffectDef* FirstEntry(uint32_t skill, uint32_t list);
    void PreloadSkillbar();
    void ForEachSkillEffect(uint32_t skill, bool preload);
    // Starts the entries of the lists; keep: into the skill effects.
    void StartSkillLists(uint32_t skill, std::initializer_list<uint32_t> lists, Agent::IAgent* source, bool keep);
    void StopAll(std::vector<std::unique_ptr<TRef<EffectClient::IEffect>>>& effects, bool immediately);

    IAvCharEffectHost* m_host;
    std::vector<std::unique_ptr<ArmorEntry>> m_armor;
    // Sorted by key.
    std::vector<std::unique_ptr<BuffEntry>> m_buffs;
    TRef<EffectClient::IEffect> m_corpseSparkle;
    std::vector<std::unique_ptr<MaterialEntry>> m_materials;
    std::vector<PlaceRecord*> m_placed;
    uint32_t m_lastFootfallMs;
    NMap::IMapMorpher* m_morpher = nullptr;
    const Content::CEffectDef* m_personal = nullptr;
    std::vector<std::unique_ptr<TRef<EffectClient::IEffect>>> m_skillEffects;
    std::vector<std::unique_ptr<TRef<EffectClient::IEffect>>> m_emoteEffects;
    // Sorted by key.
    std::vector<StowedBuff> m_stowed;
    TRef<EffectClient::IEffect> m_streaks[2];
    TRef<EffectClient::IEffect> m_stun;
    TRef<EffectClient::IEffect> m_breath;
    TRef<EffectClient::IEffect> m_maskBreath;
    PlaceRecord m_rings;
    PlaceRecord m_wake;
    Vec3 m_lastFootprintPos[2] = {};
    uint32_t m_flags = 0;
    AvSelectionEffect m_selection;
    std::vector<NModel::IModel*> m_selectionModels;
};

// A transform at a position with its x axis along forward and z along up.
Mat34 AvEffectTransform(const Vec3& position, const Vec3& forward, const Vec3& up);

}  // namespace AgentView
