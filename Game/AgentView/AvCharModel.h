#pragma once
// The character view's model: builds it from the species or from a
// player's appearance through a composite, keeps it placed and scaled on
// the character, picks its level of detail by camera distance, applies the
// emblem and item colours, drives the head and upper-body aim toward the
// target and answers bone positions through a cache of bone indices.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Game/AgentView/AvAgent.h"
#include "Game/Composite/CompositeAppearance.h"

#include <vector>

namespace Composite {
class IComposite;
}
namespace NModel {
class IModel;
}

namespace AgentView {

class CAvCharAnimChannels;
class IAvAnimModel;
class IAvSoundModel;

// Model view flags.
constexpr uint32_t AV_MODEL_AIM_CHANGED = 1u << 0;
constexpr uint32_t AV_MODEL_AIMING = 1u << 1;
constexpr uint32_t AV_MODEL_SKILL_AIM = 1u << 3;
constexpr uint32_t AV_MODEL_TEXTURES_CHANGED = 1u << 4;
constexpr uint32_t AV_MODEL_EMBLEM_EVERY_FRAME = 1u << 5;
constexpr uint32_t AV_MODEL_INITIAL_FLAGS = 0x21;
constexpr uint32_t AV_MODEL_DEBUG_INITIAL = 0x1000;

constexpr uint32_t AV_MODEL_PRIORITY_FLAGGED_AGENT = 3;
constexpr uint32_t AV_MODEL_PRIORITY_PREFERRED = 2;
constexpr uint32_t AV_MODEL_PRIORITY_DEFAULT = 10;

constexpr uint32_t AV_AIM_CONTROLLER = 0x195098A4;
constexpr uint32_t AV_AIM_DEFINITION_SKILL = 0x295856D;
constexpr uint32_t AV_AIM_DEFINITION_WIDE = 0x29DC195;
constexpr uint32_t AV_AIM_DEFINITION_NONE = 0xC67D;

constexpr uint64_t AvBoneToken(uint32_t high, uint32_t low) {
    return uint64_t{high} << 32 | low;
}
constexpr uint64_t AV_BONE_AIM_JOINT1 = AvBoneToken(0x10000000, 5711379);
constexpr uint64_t AV_BONE_AIM_JOINT2 = AvBoneToken(0x20000000, 5711379);
constexpr uint64_t AV_BONE_AIM_TARGET = AvBoneToken(0x30000000, 5711379);
constexpr uint64_t AV_BONE_AIM_SECONDARY = 671218;
// The skill bar slot whose skill the aim follows when no skill ran.
constexpr uint32_t AV_AIM_FALLBACK_SLOT = 5;
constexpr uint64_t AV_BONE_OVERHEAD = 0x4822799C9ull;
constexpr uint64_t AV_PART_RACE1_DEFAULT = AvBoneToken(864777, 1864536533);
constexpr uint64_t AV_PART_SLOT5_DEFAULT = AvBoneToken(3224073, 1864536533);

// Process-wide aim values the tweaker edits.
struct AvAimTweaks {
    bool aimIk = true;
    bool footIk = true;
    bool terrainOrient = true;
    float jointClamp[3] = {30.0f, 30.0f, 30.0f};
    float horizontalClamp = 35.0f;
    float horizontalClampWide = 90.0f;
    float verticalClamp = 15.0f;
    float jointWeight[3] = {0.4f, 0.25f, 0.4f};
    float jointSmoothing[3] = {0.1f, 0.1f, 0.1f};
    float maxTargetSpeed = 700.0f;
    float pushPlane = 1968.5f;
    float targetDistance = 200.0f;
    float easeIn = 0.5f;
    float easeOut = 1.5f;
    float lodDistance[2] = {1562500.0f, 1562500.0f};
    bool debugAim = false;
    // Joints 1 to 3, the eye and the sight (0: none).
    uint64_t joints[5] = {AV_BONE_AIM_JOINT1, AV_BONE_AIM_JOINT2, AV_BONE_AIM_TARGET, 0, 0};
};
AvAimTweaks& AvAimGetTweaks();

// One aim definition as the model runtime takes it (no joints: the empty
// definition).
struct AvAimDefinition {
    uint32_t controller;
    uint32_t definition;
    uint32_t jointCount;
    uint64_t joints[3];
    float weights[3];
    float smoothing[3];
    float clamps[3];
    float horizontalClamp;
    float verticalClamp;
    float pushPlane;
    float maxTargetSpeed;
};

// The ground query the model runtime asks for foot placement: false for no
// hit (then position (0, 0, 0) and normal (0, 0, -1)).
using AvGroundQueryFn = bool (*)(void* context, const Vec3& from, const Vec3& to, bool requestFlag,
                                 Vec3* position, Vec3* normal);

// The engine model as the character view drives it.
struct AvActiveAnimation;

class IAvModel {
public:
    virtual void Release() = 0;
    // The animations playing on the model, with their weights.
    virtual void GetActiveAnimations(std::vector<AvActiveAnimation>* out) = 0;
    virtual bool IsLoaded() = 0;
    // Visible and drawn with shadow, with the map's lighting.
    virtual void Enable() = 0;
    // scale < 0: the scale stays as it is.
    virtual void SetPlacement(const AvPlacement& placement, float scale) = 0;
    // -1 when the model has no such bone.
    virtual int32_t GetBoneIndex(uint64_t token) = 0;
    virtual Vec3 GetBonePosition(int32_t index) = 0;
    virtual void SetDetailFlags(uint32_t flags) = 0;
    virtual void UpdatePose(const Vec3& cameraPosition, float weight) = 0;
    virtual float GetAimHeight() = 0;
    virtual void SetAimTarget(const Vec3& target) = 0;
    virtual bool IsAimRunning() = 0;
    virtual void StartAim(float blendTime) = 0;
    virtual void SelectAimDefinition(uint32_t controller, uint32_t definition) = 0;
    virtual void SetOnGround(bool onGround) = 0;
    // Null clears it.
    virtual void SetGroundQuery(AvGroundQueryFn query, void* context) = 0;
    virtual void ApplyEmblem(const uint8_t guild[16]) = 0;
    // The tweaker's switches.
    virtual void SetDebugDraw(uint32_t flags) = 0;
    virtual void SetFootIk(bool on) = 0;
    virtual void SetRayDisplay(bool on) = 0;
    virtual void SetTerrainOrientation(bool on) = 0;
    // The aim's debug display: a small sphere at the point; null hides it.
    virtual void ShowAimPoint(const Vec3* point) { (void)point; }
    // The model runtime's model behind this one; null for a stand-in.
    virtual NModel::IModel* GetEngineModel() { return nullptr; }
    // The same model as the animation channels and the sound view use it.
    virtual IAvAnimModel* AsAnimModel() { return nullptr; }
    virtual IAvSoundModel* AsSoundModel() { return nullptr; }

protected:
    ~IAvModel() = default;
};

// What a build produced: a model (one reference) and, for a composite, the
// composite (one reference).
struct AvModelBuild {
    IAvModel* model = nullptr;
    Composite::IComposite* composite = nullptr;
};

// How the character is built.
struct AvModelSource {
    // A species definition (non-player, or transformed): the species path.
    bool hasSpecies = false;
    // A transformation species is set.
    bool transformed = false;
    // Composite data ids from the transformation's variant or the
    // character's composite record: race, variant and model token.
    bool hasCompositeData = false;
    uint64_t compositeData[3] = {0, 0, 0};
    // The model file (the variant's or the species', resolved; null: the
    // default model).
    const wchar* speciesModelPath = nullptr;
    // The player path: a player or a monster player clone.
    bool isPlayerLike = false;
    uint32_t race = 0;
};

// The values a model copy passes through to its build.
struct AvModelCopy {
    uint32_t flags;
    uint32_t values[3];
};
// Copy flag: slot 4's item stays off.
constexpr uint32_t AV_MODEL_COPY_SKIP_SLOT4 = 1u << 5;

// Registers the aim definitions with the model runtime.
class IAvAimRegistry {
public:
    virtual void RegisterAimDefinition(const AvAimDefinition& definition) = 0;

protected:
    ~IAvAimRegistry() = default;
};

// What the model view reads of the character view and builds through it.
class IAvCharModelHost {
public:
    virtual CAvCharAnimChannels* GetChannels() = 0;
    virtual void GetModelSource(AvModelSource* out) = 0;
    // The species definition's animation scale; false without species.
    virtual bool GetSpeciesScale(float* out) = 0;
    // The engine agent's flag bit 2, and preference flag 13.
    virtual bool IsAgentFlag2Set() = 0;
    virtual bool IsPreferHigherPriority() = 0;
    // Null members when nothing could be built; copy is null for the view's
    // own model.
    virtual AvModelBuild CreateSpeciesModel(const wchar* path, uint32_t priority, const AvModelCopy* copy) = 0;
    virtual AvModelBuild CreateSpeciesComposite(const uint64_t data[3], uint32_t priority,
                                                const AvModelCopy* copy) = 0;
    virtual AvModelBuild CreatePlayerComposite(uint32_t priority, const AvModelCopy* copy) = 0;
    // A visible item's parts on a composite: its effect models and its dye.
    virtual void ApplyItemParts(uint32_t slot, Composite::IComposite* composite) = 0;
    // The composite's name for its race, or null.
    virtual const wchar* GetCompositeModelName(Composite::IComposite* composite) = 0;
    // The default colours for the character's gender and race.
    virtual void GetDefaultColors(Composite::DyeColor colors[Composite::COMPOSITE_PART_DYES]) = 0;
    // The slot shows for the character and holds a visible item.
    virtual bool IsSlotShown(uint32_t slot) = 0;
    // A visible equipped item's dye: its composite part and colours for the
    // composite's race; false when the item has no dye record.
    virtual bool GetSlotDye(uint32_t slot, Composite::IComposite* composite, uint64_t* part,
                            Composite::DyeColor colors[Composite::COMPOSITE_PART_DYES]) = 0;
    virtual void SetCompositePart(Composite::IComposite* composite, uint64_t part,
                                  const Composite::DyeColor colors[Composite::COMPOSITE_PART_DYES]) = 0;
    virtual bool IsCompositeReady(Composite::IComposite* composite) = 0;
    virtual void SetCompositeControlled(Composite::IComposite* composite) = 0;
    // Observer registration and the reference.
    virtual void WatchComposite(Composite::IComposite* composite, bool watch) = 0;
    virtual void ReleaseComposite(Composite::IComposite* composite) = 0;
    virtual void GetPlacement(AvPlacement* out) = 0;
    virtual float GetSize() = 0;
    virtual Vec3 GetPosition() = 0;
    virtual Vec3 GetDirection() = 0;
    virtual uint32_t GetMedium() = 0;
    // The look-at target, and its bone points when it has a character view.
    virtual IAvAgent* GetLookAtTarget() = 0;
    virtual bool GetTargetBones(IAvAgent* target, Vec3* primary, Vec3* secondary) = 0;
    virtual bool CanReactToHits() = 0;
    virtual bool IsPlayer() = 0;
    virtual bool AreWeaponsDrawn() = 0;
    virtual uint32_t GetViewFlags() = 0;
    // The current skill (0 none) and the skill the aim follows (the current,
    // else the previous, else the skill bar's slot 5).
    virtual uint32_t GetCurrentSkill() = 0;
    virtual uint32_t GetAimSkill() = 0;
    // False when there is no such skill definition.
    virtual bool GetSkillFlags(uint32_t skillId, uint32_t* flags) = 0;
    // The world view's projection of a point; false without a world view.
    virtual bool Project(const Vec3& point, float* x, float* y, float* depth) = 0;
    // The machine, the effects and the equipment hear of a new model; the
    // equipment of a finished load; the character, the effects and the
    // equipment of an animation event; the effects re-apply their buffs.
    virtual void OnModelChanged() = 0;
    virtual void OnModelLoaded() = 0;
    virtual void OnAnimationEvent(uint64_t token) = 0;
    virtual void OnBuffsReapply() = 0;
    // The ground ray through the agent's collider (the hit brought into the
    // local frame on a moving platform).
    virtual bool IsAgentResting() = 0;
    virtual bool HasGround() = 0;
    virtual bool CastGroundRay(const Vec3& from, const Vec3& to, Vec3* position, Vec3* normal) = 0;

protected:
    ~IAvCharModelHost() = default;
};

class CAvCharModel {
public:
    explicit CAvCharModel(IAvCharModelHost* host);
    ~CAvCharModel();
    CAvCharModel(const CAvCharModel&) = delete;
    CAvCharModel& operator=(const CAvCharModel&) = delete;

    void Build();
    void Rebuild();
    bool IsReady();
    void SetControlled(bool controlled);
    void ApplyEmblem(const uint8_t guild[16]);
    void ApplyEquipmentVisuals();
    void ApplyItemColors(uint32_t slot);
    // scale >= 0; 0 gives back the species scale.
    void SetScale(float scale);
    float GetScale();
    const wchar* GetModelName();
    // The unset vector for a missing bone.
    Vec3& GetBonePosition(Vec3* out, uint64_t token);
    void Advance(float dt, const Vec3& cameraPosition);
    // An independent model of the character (one reference to the caller;
    // null when none could be built), with its size and composite when
    // asked; an unasked composite is released.
    IAvModel* CreateModelCopy(uint32_t flags, uint32_t a, uint32_t b, uint32_t c, float* sizeOut,
                              Composite::IComposite** compositeOut);

    // The composite's callbacks; the new model comes with one reference.
    void OnCompositeModelReady(IAvModel* model);
    void OnCompositeTexturesChanged() { m_flags |= AV_MODEL_TEXTURES_CHANGED; }
    // The model's callbacks.
    void OnModelLoaded();
    void OnAnimationEvent(uint64_t token);

    // The tweaker's switches: bone display bits 9 to 11, foot inverse
    // kinematics, ray display and terrain orientation.
    void ToggleBoneDisplay(uint32_t bit);
    void SetFootIk(bool on);
    void SetRayDisplay(bool on);
    void SetTerrainOrientation(bool on);
    bool IsFootIkOn() const { return m_footIk; }
    bool IsRayDisplayOn() const { return m_rayDisplay; }
    bool IsTerrainOrientationOn() const { return m_terrainOrientation; }
    // A model loaded whole in place of the character's own (its reference
    // passes to this object); Rebuild brings the character's model back.
    void SetReplacementModel(IAvModel* model);
    // A further model shown with the character (its reference passes to
    // this object; the one before is released).
    void SetExtraModel(IAvModel* model);
    IAvModel* GetExtraModel() const { return m_extraModel; }
    void GetActiveAnimations(std::vector<AvActiveAnimation>* out) const {
        if (m_model)
            m_model->GetActiveAnimations(out);
    }

    uint32_t GetFlags() const { return m_flags; }
    uint32_t GetDebugFlags() const { return m_debugFlags; }
    uint32_t GetLoadPriority();
    IAvModel* GetModel() const { return m_model; }
    Composite::IComposite* GetComposite() const { return m_composite; }

    // Called once at start-up.
    static void RegisterAimDefinitions(IAvAimRegistry* registry);
    // The model runtime's ground query; context is the model view.
    static bool GroundQuery(void* context, const Vec3& from, const Vec3& to, bool requestFlag, Vec3* position,
                            Vec3* normal);

private:
    struct BoneEntry {
        uint64_t token;
        int32_t index;
    };

    void ReleaseModel();
    void SetupModel();
    void Place();
    // Player: whether the build took the player path.
    AvModelBuild MakeBuild(const AvModelCopy* copy, bool* player);
    void ApplyDefaultColors(Composite::IComposite* composite);
    bool ShouldAim(const Vec3& point);
    void UpdateAim();

    IAvCharModelHost* m_host;
    float m_scale = 0.0f;
    std::vector<BoneEntry> m_boneCache;
    Composite::IComposite* m_composite = nullptr;
    uint32_t m_flags = AV_MODEL_INITIAL_FLAGS;
    uint8_t m_emblem[16] = {};
    IAvModel* m_model = nullptr;
    IAvModel* m_extraModel = nullptr;
    bool m_footIk = AvAimGetTweaks().footIk;
    bool m_rayDisplay = false;
    bool m_terrainOrientation = AvAimGetTweaks().terrainOrient;
    uint32_t m_debugFlags = AV_MODEL_DEBUG_INITIAL;
};

}  // namespace AgentView
