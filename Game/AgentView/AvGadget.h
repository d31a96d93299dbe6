#pragma once
// The gadget view: loads and keeps a gadget's model, plays its state
// animations, fades it in and out, shows its spawn and hit effects and
// answers its bone positions. The turret and meter kinds derive from it.
// The view reaches the world (models, effect content, rays) through
// IAvGadgetHost, so that each part can be driven without an engine.

#include "Core/Basics/SpringDamper.h"
#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Game/AgentView/AvAgent.h"
#include "Game/AgentView/AvCharEffect.h"
#include "Game/AgentView/AvCapturePoint.h"
#include "Game/AgentView/AvCharModel.h"
#include "Game/AgentView/AvGadgetKinds.h"
#include "Game/AgentView/AvSelectionEffect.h"
#include "Game/Effect/EffectClientHost.h"
#include "Services/File3/FileArchive.h"
#include "Game/Gadget/GadgetClient.h"
#include "Game/Loot/LootClientContext.h"

#include <vector>

namespace AgentView {

// Controller values copied from the model's token properties of the same
// keys, with their defaults.
constexpr uint64_t AV_GADGET_VALUE_A = AvBoneToken(0x00000586, 0x6927B641);
constexpr uint64_t AV_GADGET_VALUE_A_DEFAULT = 9016710;
constexpr uint64_t AV_GADGET_VALUE_B = AvBoneToken(0x00000586, 0x68772582);
constexpr uint64_t AV_GADGET_VALUE_B_DEFAULT = 178670;
// Hit values (floats, the weapon kind a token) and trigger.
constexpr uint64_t AV_GADGET_HIT_CRITICAL = 665155;
constexpr uint64_t AV_GADGET_HIT_FLAG1 = 9045156;
constexpr uint64_t AV_GADGET_HIT_FLAG4 = 79526;
constexpr uint64_t AV_GADGET_HIT_WEAPON_KIND = AvBoneToken(0x0031895C, 0xDCF804B7);
constexpr uint64_t AV_GADGET_HIT_TRIGGER = 21275087;
// The spawn state and its animation.
constexpr uint64_t AV_GADGET_STATE_SPAWN = AvBoneToken(0x0000002C, 0xDF07C8BA);
constexpr uint64_t AV_GADGET_ANIM_SPAWN = 21154994;
constexpr uint64_t AV_GADGET_BONE_OVERHEAD = AvBoneToken(0x000005A0, 0x5902B42E);
constexpr uint32_t AV_GADGET_FADE_OUT_DELAY_MS = 1000;
constexpr uint32_t AV_GADGET_RAY_FLAGS = 7696;
constexpr uint32_t AV_GADGET_DAMAGE_TYPES = 9;
constexpr uint32_t AV_GADGET_EFFECT_LIST_HIT = 7;
constexpr uint32_t AV_GADGET_EFFECT_LIST_CRITICAL = 8;
// The attacker's list, played by the source's character effects.
constexpr uint32_t AV_GADGET_EFFECT_LIST_ATTACKER = 9;
constexpr uint32_t AV_GADGET_PREF_SELECTION_RING = 30;
constexpr const wchar* AV_GADGET_SPARKLE_EFFECT = u"Vlm.Common.Effect.Common Ground Sparkle On";
// The turret's rotating bone. The game data's own value is not known to
// the client yet: this one stands in for it.
constexpr uint64_t AV_GADGET_BONE_TURRET = AvBoneToken(0x000005A1, 0x7C1E52D3);

// A ray through the map's collision scene: false without a hit or a map.
bool AvCastRay(const Vec3& from, const Vec3& to, uint32_t mask, Vec3* hit, Vec3* normal);

// The hit effect name of a damage type (null beyond the table).
const wchar* AvGadgetHitEffectName(uint32_t damageType);

// The model a gadget that is no prop shows: its path is its static agent's
// collision file (the file its creation command named), empty without one;
// its model token is 0. False with an empty path.
bool AvGadgetModelSource(GadgetClient::IGadget* gadget, wchar path[FILE_ID_PATH_CHARS], uint64_t* token);

// The gadget's model as the view drives it.
class IAvGadgetModel {
public:
    virtual void Release() = 0;
    virtual bool IsLoaded() = 0;
    // The engine model effects attach to (may be null).
    virtual NModel::IModel* GetEngineModel() = 0;
    virtual void SetFade(float fade) = 0;
    virtual void SetTransform(const AvPlacement& placement, float scale) = 0;
    virtual void SetMatrix(const Mat34& transform, float scale) = 0;
    // The x scale of the model's current matrix.
    virtual float GetMatrixScale() = 0;
    // A bone's transform: a turret's bone turns by its own rotation.
    virtual void SetBoneRotation(uint64_t token, const Quat& rotation) = 0;
    // A play request on layer 0; false when the model made no instance.
    virtual bool PlayAnimation(uint64_t token, uint32_t requestFlags, float timeOffset) = 0;
    // A play request whose animation control the model holds for the view
    // (replacing one held before); false when no instance was made.
    virtual bool PlayHeldAnimation(uint64_t token, uint32_t requestFlags, float timeOffset) = 0;
    // The held control's elapsed and remaining seconds; false without one.
    virtual bool GetHeldControl(float* elapsed, float* remaining) = 0;
    virtual void ReleaseHeldControl() = 0;
    // Every running animation that is not already ending stops at once.
    virtual void StopAnimations() = 0;
    // False for a missing bone.
    virtual bool GetBonePosition(uint64_t token, Vec3* position) = 0;
    // The single animation control's duration and time; false unless the
    // model has exactly one.
    virtual bool GetSingleControl(float* duration) = 0;
    virtual void SetSingleControlTime(float time) = 0;
    // The model's controller of named values and triggers, once loaded.
    virtual bool HasController() = 0;
    // The token value of the model file's property with that key, or the
    // fallback.
    virtual uint64_t GetPropertyToken(uint64_t key, uint64_t fallback) = 0;
    virtual void SetControllerValue(uint64_t key, float value) = 0;
    virtual void SetControllerToken(uint64_t key, uint64_t value) = 0;
    virtual void FireControllerTrigger(uint64_t token) = 0;
    virtual void ApplyEmblem(const uint8_t guild[16]) = 0;

protected:
    ~IAvGadgetModel() = default;
};

// A capture point's band: a graphics model of the map's compute object
// whose geometry, colour and texture scroll the view sets.
class IAvBandModel {
public:
    virtual void Release() = 0;
    virtual void Enable(bool on) = 0;
    virtual void SetTranslation(const Vec3& position) = 0;
    virtual void SetConstant(uint32_t token, const float value[4]) = 0;
    virtual void SetShaderKey(uint32_t key, uint32_t value) = 0;
    virtual void SetTextureOffset(float offset) = 0;
    virtual void SetGeometry(const TFArray<AvCaptureBandVertex>& vertices, const TFArray<uint16_t>& indices) = 0;

protected:
    ~IAvBandModel() = default;
};

// A turret's indicator: a textured box the view shows over the turret.
class IAvIndicatorModel {
public:
    virtual void Release() = 0;
    virtual void Enable(bool on) = 0;
    virtual void Draw(const AvPlacement& placement, float scale) = 0;

protected:
    ~IAvIndicatorModel() = default;
};

// The indicator's drawn scale.
constexpr float AV_TURRET_INDICATOR_SCALE = 200.0f;

// What the gadget view asks of the world.
class IAvGadgetHost {
public:
    virtual ~IAvGadgetHost() = default;
    // The gadget's model file with its model token (one reference), null for
    // none or an empty path.
    virtual IAvGadgetModel* LoadModel(GadgetClient::IGadget* gadget) {
        (void)gadget;
        return nullptr;
    }
    // A prop gadget's model from the map's prop of that id once the prop's
    // instance is loaded (one reference); null while it is not.
    virtual IAvGadgetModel* GetPropModel(uint64_t propId) {
        (void)propId;
        return nullptr;
    }
    // The map's prop still has model's instance.
    virtual bool HasPropModel(uint64_t propId, IAvGadgetModel* model) {
        (void)propId, (void)model;
        return false;
    }
    // The gadget's placement from its agent's position and rotation angles:
    // false when they do not make a valid matrix.
    virtual bool GetAgentPlacement(Agent::IAgent* agent, AvPlacement* out, Vec3* angles);
    virtual float GetAgentScale(Agent::IAgent* agent) {
        (void)agent;
        return 1.0f;
    }
    // The agent reports a change of its transform.
    virtual bool HasTransformChanged(Agent::IAgent* agent) {
        (void)agent;
        return true;
    }
    virtual const Content::CEffectDef* FindEffectDef(const wchar* name) {
        (void)name;
        return nullptr;
    }
    // The capture bands' shared material: made from the set files when the
    // agent view context connects, let go when it disconnects.
    virtual void LoadBandMaterial() {}
    virtual void ReleaseBandMaterial() {}
    // A band model with the shared band material (one reference); null
    // without a map or without the material.
    virtual IAvBandModel* CreateBandModel() { return nullptr; }
    // A turret indicator with the texture of that file-id path, placed at
    // the position and disabled (one reference); null when it cannot be made.
    virtual IAvIndicatorModel* CreateIndicatorModel(const wchar* texture, const Vec3& position) {
        (void)texture, (void)position;
        return nullptr;
    }
    virtual const Content::CEffectDef* FindEffectDefById(uint32_t dataId) {
        (void)dataId;
        return nullptr;
    }
    // A skill's effect list (empty without the skill).
    virtual void GetSkillEffects(const Content::IContentDef* skill, uint32_t list,
                                 std::vector<AvEffectListEntry>* out) {
        (void)skill, (void)list, (void)out;
    }
    // The token of the skill's weapon kind (0 for none).
    virtual uint64_t GetSkillWeaponToken(const Content::IContentDef* skill) {
        (void)skill;
        return 0;
    }
    // The map's collision scene (no hit without a map).
    virtual bool CastRay(const Vec3& from, const Vec3& to, uint32_t mask, Vec3* hit, Vec3* normal) {
        return AvCastRay(from, to, mask, hit, normal);
    }
    virtual bool PrefFlag(uint32_t flag) {
        (void)flag;
        return false;
    }
    virtual bool IsControlledAgent(Agent::IAgent* agent) {
        (void)agent;
        return false;
    }
    // The effects and the model of the agent's character view; null when
    // the agent has none.
    virtual CAvCharEffect* GetCharacterEffects(Agent::IAgent* agent);
    virtual NModel::IModel* GetCharacterModel(Agent::IAgent* agent);
};

// The installed gadget host (the built-in one loads no model and reads no
// effect content; its rays go through the map's collision scene). The
// running game installs the engine's (AvGadgetEngine.h).
IAvGadgetHost* AvGadgetHost();
void AvSetGadgetHost(IAvGadgetHost* host);

class CAvGadget : public IAvBase,
                  public IAvGadget,
                  public GadgetClient::IGadgetNotify,
                  public EffectClient::IEffectHost,
                  public EffectClient::IEffectContextNotify {
public:
    // The view of a gadget's kind, initialised; null without a gadget or
    // agent (logged).
    static CAvGadget* Create(GadgetClient::IGadget* gadget);
    explicit CAvGadget(GadgetClient::IGadget* gadget);
    ~CAvGadget() override;
    CAvGadget(const CAvGadget&) = delete;
    CAvGadget& operator=(const CAvGadget&) = delete;

    // Registers the view, observes the gadget and creates the model.
    virtual void Initialize();
    virtual void ShowSpawn();
    virtual void PlayAnimation(uint64_t token, float startTime);
    virtual void SetFade(float value);
    // The unset vector without a loaded model, a bone, or at (0, 0, 0).
    Vec3 GetBonePosition(uint64_t token);
    GadgetClient::IGadget* GetGadget() const { return m_gadget; }
    IAvGadgetModel* GetGadgetModel() const { return m_model; }
    const AvSelectionEffect& GetSelectionEffect() const { return m_selection; }
    bool IsModelLoaded() const { return m_loaded; }
    float GetFadeValue() const { return m_fade.m_value; }
    bool IsFadingOut() const { return m_fade.m_target == 0.0f; }

    // IAvAgent
    TRef<IAvAgent>* GetRefFirst() override { return m_refChain; }
    void SetRefFirst(TRef<IAvAgent>* first) override { m_refChain = first; }
    void ClearRefs() override;
    const IAvCharacter* AsCharacter() const override { return nullptr; }
    IAvCharacter* AsCharacter() override { return nullptr; }
    const IAvGadget* AsGadget() const override { return this; }
    IAvGadget* AsGadget() override { return this; }
    const IAvGadgetAttackTarget* AsGadgetAttackTarget() const override { return nullptr; }
    IAvGadgetAttackTarget* AsGadgetAttackTarget() override { return nullptr; }
    const IAvItem* AsItem() const override { return nullptr; }
    IAvItem* AsItem() override { return nullptr; }
    Agent::IAgent* GetAgent() override { return m_agent; }
    AgentId GetAgentId() override { return m_agentId; }
    const wchar* GetName() override;
    Vec3& GetVisualPosition(Vec3* out) override { return GetPosition(out); }
    Vec3& GetOverheadPosition(Vec3* out) override;
    Vec3& GetDirection(Vec3* out) override;
    float GetFacing() override;
    Vec3& GetVelocity(Vec3* out) override { return *out = Vec3{0.0f, 0.0f, 0.0f}; }
    Vec3& GetPosition(Vec3* out) override;
    Vec3& GetGroundPosition(Vec3* out) override { return GetPosition(out); }
    // IAvBase
    void Advance(float dt, const Vec3& cameraPosition) override;
    void GetPlacement(AvPlacement* out) override;
    EAgentType GetAgentType() override { return AGENT_TYPE_GADGET; }
    NModel::IModel* GetModel() override { return m_model ? m_model->GetEngineModel() : nullptr; }
    // IAvGadget
    float GetHeight() override;
    Vec3 GetGadgetAttachmentPoint(uint32_t token, uint32_t flags) override;

    // GadgetClient::IGadgetNotify
    void OnGadgetUpdated(GadgetClient::IGadget* gadget) override;
    void OnGadgetAnimLoopBreak(GadgetClient::IGadget* gadget) override;
    void OnGadgetBeginDestroy(GadgetClient::IGadget* gadget) override;
    void OnGadgetDamage(GadgetClient::IGadget* gadget, float damage, const Content::IContentDef* skillDef,
                        Agent::IAgent* sourceAgent, uint8_t damageType, uint8_t damageFlags,
                        uint8_t weaponType) override;
    void OnGadgetDestroyed(GadgetClient::IGadget* gadget) override;
    void OnGadgetGuildChanged(const uint8_t* guildGuid) override;

    // EffectClient::IEffectHost
    bool IsTopMaterial(EffectClient::IEffect*) override { return false; }
    bool IsActiveMaterial(EffectClient::IEffect*) override { return false; }
    bool IsReady() override { return false; }
    void PlaceEffect(EffectClient::IEffect* effect, uint32_t kind, const Vec3& point, const Vec3& position) override;
    void PlaySound(uint32_t, uint32_t) override {}
    void RemoveMaterial(EffectClient::IEffect*) override {}
    void AddMaterial(EffectClient::IEffect*) override {}
    void AttachModel(EffectClient::IEffect*, uint32_t, uint32_t) override {}
    void DetachModel(EffectClient::IEffect*, uint32_t, uint32_t) override {}

    // EffectClient::IEffectContextNotify: an effect the server started on
    // the gadget, or from it on a character or another gadget.
    void OnPlayEffect(Agent::IAgent* source, const Content::CEffectDef* definition, Agent::IAgent* target,
                      uint32_t timeToLiveMs, uint8_t orientType, uint64_t value) override;

    // The model finished loading.
    void OnModelLoaded();

protected:
    // The kinds' hooks.
    virtual void OnAnimationPlayed(uint64_t token) { (void)token; }
    virtual void UpdateKind(float dt) { (void)dt; }
    virtual void UpdateTransform();
    virtual void OnModelCreated() {}
    // The state animation at the state time in whole seconds.
    void PlayStateAnimation();
    void ReleaseModel();
    // The ground sparkle at the gadget, scaled (null without the content).
    EffectClient::IEffect* StartSparkle(float scale);
    // The agent's placement and angles; false, logged, for an invalid matrix.
    bool GetAgentPlacement(AvPlacement* out, Vec3* angles);
    Agent::IAgent* m_agent;
    float m_frameDt = 0.0f;

private:
    void CreateModel();
    void KeepModel();
    // Kinds 3, 5 and 6, placed as on a character, at the gadget.
    void PlaceEffectAsCharacter(EffectClient::IEffect* effect, uint32_t kind, const Vec3& point, const Vec3& position);

    GadgetClient::IGadget* m_gadget;
    AgentId m_agentId;
    TRef<IAvAgent>* m_refChain = nullptr;
    CSpringDamper m_fade;
    AvSelectionEffect m_selection;
    IAvGadgetModel* m_model = nullptr;
    bool m_loaded = false;
    bool m_registered = false;
    // Milliseconds until the fade-out starts; negative while none is due.
    int32_t m_fadeOutDelayMs = -1;
    wchar m_name[GadgetClient::GADGET_NAME_CHARS] = {};
};

// The view of a gadget's attack target: a point of the gadget that can be
// targeted on its own, at the owner's bone where the owner's model has it.
class CAvGadgetAttackTarget final : public IAvBase, public IAvGadgetAttackTarget {
public:
    // Registered in the view table; refused (not registered) for an agent
    // that already has a view.
    explicit CAvGadgetAttackTarget(GadgetClient::IGadgetAttackTarget* target);
    ~CAvGadgetAttackTarget() override;
    CAvGadgetAttackTarget(const CAvGadgetAttackTarget&) = delete;
    CAvGadgetAttackTarget& operator=(const CAvGadgetAttackTarget&) = delete;
    bool IsRegistered() const { return m_registered; }
    GadgetClient::IGadgetAttackTarget* GetAttackTarget() const { return m_target; }

    // IAvAgent
    TRef<IAvAgent>* GetRefFirst() override { return m_refChain; }
    void SetRefFirst(TRef<IAvAgent>* first) override { m_refChain = first; }
    void ClearRefs() override;
    const IAvCharacter* AsCharacter() const override { return nullptr; }
    IAvCharacter* AsCharacter() override { return nullptr; }
    const IAvGadget* AsGadget() const override { return nullptr; }
    IAvGadget* AsGadget() override { return nullptr; }
    const IAvGadgetAttackTarget* AsGadgetAttackTarget() const override { return this; }
    IAvGadgetAttackTarget* AsGadgetAttackTarget() override { return this; }
    const IAvItem* AsItem() const override { return nullptr; }
    IAvItem* AsItem() override { return nullptr; }
    Agent::IAgent* GetAgent() override { return m_agent; }
    AgentId GetAgentId() override { return m_agentId; }
    const wchar* GetName() override { return nullptr; }
    Vec3& GetVisualPosition(Vec3* out) override { return GetPosition(out); }
    Vec3& GetOverheadPosition(Vec3* out) override { return GetPosition(out); }
    Vec3& GetDirection(Vec3* out) override;
    float GetFacing() override;
    Vec3& GetVelocity(Vec3* out) override;
    Vec3& GetPosition(Vec3* out) override;
    Vec3& GetGroundPosition(Vec3* out) override { return GetPosition(out); }
    // IAvBase
    void Advance(float dt, const Vec3& cameraPosition) override { (void)dt, (void)cameraPosition; }
    void GetPlacement(AvPlacement* out) override;
    EAgentType GetAgentType() override { return AGENT_TYPE_GADGET_ATTACK_TARGET; }
    NModel::IModel* GetModel() override { return nullptr; }

private:
    GadgetClient::IGadgetAttackTarget* m_target;
    Agent::IAgent* m_agent;
    AgentId m_agentId;
    TRef<IAvAgent>* m_refChain = nullptr;
    bool m_registered = false;
};

// A turret: its yaw turns toward the agent's at the turret's rate, turning
// its bone where the model has one, else the whole model. The server's image
// text names the texture of an indicator shown over it.
class CAvGadgetTurret final : public CAvGadget {
public:
    explicit CAvGadgetTurret(GadgetClient::IGadget* gadget);
    ~CAvGadgetTurret() override;
    float GetCurrentYaw() const { return m_yaw; }
    IAvIndicatorModel* GetIndicator() const { return m_indicator; }

    // An empty text removes the indicator; one that names no archive file
    // is refused and keeps the one shown.
    void OnTurretImageChanged(const wchar* text) override;
    void OnTurretImageShown(uint32_t value) override;

protected:
    void UpdateTransform() override;

private:
    void ReleaseIndicator();

    float m_yaw = 0.0f;
    float m_creationYaw = 0.0f;
    bool m_haveYaw = false;
    IAvIndicatorModel* m_indicator = nullptr;
    bool m_indicatorShown = false;
};

// A resource node: sparkles on the ground while it can be gathered.
class CAvGadgetResourceNode final : public CAvGadget {
public:
    explicit CAvGadgetResourceNode(GadgetClient::IGadget* gadget) : CAvGadget(gadget) {}
    ~CAvGadgetResourceNode() override;
    EffectClient::IEffect* GetSparkle() { return m_sparkle.Get(); }

protected:
    void UpdateKind(float dt) override;

private:
    TRef<EffectClient::IEffect> m_sparkle;
};

// A container: sparkles while it holds loot for the player; it plays its
// animations only then (or while usable) and shows no spawn effect.
class CAvGadgetContainer final : public CAvGadget, public LootClient::IContextNotify {
public:
    explicit CAvGadgetContainer(GadgetClient::IGadget* gadget) : CAvGadget(gadget) {}
    ~CAvGadgetContainer() override;
    void Initialize() override;
    void ShowSpawn() override {}
    void PlayAnimation(uint64_t token, float startTime) override;
    void SetFade(float value) override;
    bool IsLootable() const { return m_lootable; }
    EffectClient::IEffect* GetSparkle() { return m_sparkle.Get(); }

    void OnGadgetUpdated(GadgetClient::IGadget* gadget) override;
    // LootClient::IContextNotify
    void OnLootableStateChanged(LootClient::ILootable* lootable, uint32_t value) override;
    void OnLootableDestroyed(LootClient::ILootable* lootable) override;

private:
    // The gadget is active and the loot context has loot for its agent.
    bool HasLoot();
    void SetLootable(bool lootable);
    void RemoveSparkle();

    bool m_lootable = false;
    bool m_lootRegistered = false;
    TRef<EffectClient::IEffect> m_sparkle;
};

// A capture point: a band along its area's outline on the ground, in the
// colour of the side that owns it.
class CAvGadgetCapturePoint final : public CAvGadget {
public:
    explicit CAvGadgetCapturePoint(GadgetClient::IGadget* gadget) : CAvGadget(gadget) {}
    ~CAvGadgetCapturePoint() override;
    IAvBandModel* GetBand() const { return m_band; }
    uint32_t GetOutlineCount() const { return m_outline.Count(); }

    void OnCapturePointRadiusHide(GadgetClient::IGadget* gadget) override;
    void OnCapturePointRegionChanged(GadgetClient::IGadget* gadget) override;
    void OnCapturePointRadiusShow(GadgetClient::IGadget* gadget, uint32_t color) override;
    void OnCapturePointRadiusUpdate(GadgetClient::IGadget* gadget, uint32_t color) override;

protected:
    void UpdateKind(float dt) override;

private:
    void ApplyColor(uint32_t index);
    void Rebuild(const Vec3& position);

    IAvBandModel* m_band = nullptr;
    CAvCaptureBand m_state;
    TFArray<Vec2> m_outline;
};

// A prop boss: plays its scripted animations once and returns to idle,
// firing the substate's timed effects as the animation passes their times.
class CAvGadgetPropBoss final : public CAvGadget {
public:
    // Idle tokens (stand-ins: the game data's own values are not known to
    // the client yet); the first is the one played on return.
    static constexpr uint64_t ANIM_IDLE[3] = {AvBoneToken(0x000005A3, 0x00000001), AvBoneToken(0x000005A3, 0x00000002),
                                              AvBoneToken(0x000005A3, 0x00000003)};

    explicit CAvGadgetPropBoss(GadgetClient::IGadget* gadget) : CAvGadget(gadget) {}
    void PlayAnimation(uint64_t token, float startTime) override;
    uint64_t GetCurrentAnimation() const { return m_animation; }

protected:
    void UpdateKind(float dt) override;

private:
    static bool IsIdle(uint64_t token);
    void ReturnToIdle();

    uint64_t m_animation = 0;
    bool m_holding = false;
    uint32_t m_nextEffect = 0;
};

// A meter: the fill animation follows the gadget's fraction.
class CAvGadgetMeter final : public CAvGadget {
public:
    // Animation tokens of the meter's model (stand-ins: the game data's own
    // values are not known to the client yet).
    static constexpr uint64_t ANIM_FILL = AvBoneToken(0x000005A2, 0x1F3D4E01);
    static constexpr uint64_t ANIM_FULL = AvBoneToken(0x000005A2, 0x1F3D4E02);
    static constexpr uint64_t ANIM_EMPTY = AvBoneToken(0x000005A2, 0x1F3D4E03);
    static constexpr uint64_t STATE_METER = 7;

    explicit CAvGadgetMeter(GadgetClient::IGadget* gadget);
    void Initialize() override;
    float GetShownFraction() const { return m_state.shown; }

protected:
    void OnAnimationPlayed(uint64_t token) override;
    void UpdateKind(float dt) override;

private:
    AvMeterState m_state;
    uint64_t m_animation = 0;
};

}  // namespace AgentView
