#pragma once
// The character view's effects: the host the effect module's effects start
// on and call back into (placement, materials, sounds, equipment), and the
// effects the view keeps by itself from the character's state every frame:
// the map morpher, footfalls, the camera's water scenes, water rings and
// wakes, breath under water, footprints and animation-event effects.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Game/Effect/EffectClientHost.h"

#include <memory>
#include <vector>

namespace NMap {
class IMapMorpher;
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

    // The common road of event effects.
    EffectClient::IEffect* CreateEffect(const Content::CEffectDef* definition, int32_t duration, bool loop,
                                        Agent::IAgent* source);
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

    void UpdateMorpher(float dt);
    void UpdateFootfall();
    void UpdateWaterScenes();
    void UpdateWater();
    void UpdatePlaced();
    void ClearSlot(PlaceRecord& slot);
    void HandSplash(uint32_t hand);
    void Footprint(uint32_t foot);
    void LayFootprint(uint32_t foot);
    void PlayAt(uint32_t commonEffect, const Vec3& position, uint32_t kind);
    bool IsResting();

    IAvCharEffectHost* m_host;
    std::vector<std::unique_ptr<MaterialEntry>> m_materials;
    std::vector<PlaceRecord*> m_placed;
    uint32_t m_lastFootfallMs;
    NMap::IMapMorpher* m_morpher = nullptr;
    TRef<EffectClient::IEffect> m_breath;
    TRef<EffectClient::IEffect> m_maskBreath;
    PlaceRecord m_rings;
    PlaceRecord m_wake;
    Vec3 m_lastFootprintPos[2] = {};
    uint32_t m_flags = 0;
};

// A transform at a position with its x axis along forward and z along up.
Mat34 AvEffectTransform(const Vec3& position, const Vec3& forward, const Vec3& up);

}  // namespace AgentView
