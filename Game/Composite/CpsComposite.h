#pragma once
// Composite character models: a character's appearance and worn pieces made
// into one skinned model whose visible meshes are the parts and whose colour
// and normal textures are painted from the parts' textures. The work runs in
// steps from a queue that CompositeAdvance drives once per frame; composites
// of the same race-sex and ready-made variant share their painted textures.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Game/Composite/CompositeAppearance.h"
#include "Game/Composite/CpsInt.h"
#include "Game/Composite/Data/CpsData.h"

class CIGrScene;
namespace NModel {
class CModel;
}

namespace Composite {

constexpr uint32_t COMPOSITE_TYPES = 15;
constexpr uint32_t COMPOSITE_ALL_TYPES = 0x7fff;
constexpr uint32_t COMPOSITE_PRIORITY_LOW = 0;
constexpr uint32_t COMPOSITE_PRIORITY_NORMAL = 1;

// Creation flags.
constexpr uint32_t COMPOSITE_FLAG_MODEL_8 = 0x01;
constexpr uint32_t COMPOSITE_FLAG_MODEL_40 = 0x02;
constexpr uint32_t COMPOSITE_FLAG_MODEL_80 = 0x04;
constexpr uint32_t COMPOSITE_FLAG_HALF_RES = 0x08;
constexpr uint32_t COMPOSITE_FLAG_MODEL_200 = 0x10;
constexpr uint32_t COMPOSITE_FLAG_NO_HEAD_PIECE = 0x20;
constexpr uint32_t COMPOSITE_FLAG_NO_CACHE_ENTRY = 0x80;
constexpr uint32_t COMPOSITE_PLAYER_MODEL_FREE_AFTER_COMPOSITING = 0x100;

// Update states.
constexpr uint32_t COMPOSITE_STATE_INIT = 0;
constexpr uint32_t COMPOSITE_STATE_IDLE = 1;
constexpr uint32_t COMPOSITE_STATE_RESTART = 2;
constexpr uint32_t COMPOSITE_STATE_START = 3;
constexpr uint32_t COMPOSITE_STATE_GEOMETRY = 4;
constexpr uint32_t COMPOSITE_STATE_PAINT = 5;
constexpr uint32_t COMPOSITE_STATE_DONE = 6;

// Update step results.
constexpr uint32_t COMPOSITE_UPDATE_LOADING = 0;
constexpr uint32_t COMPOSITE_UPDATE_WAITING = 1;
constexpr uint32_t COMPOSITE_UPDATE_FINISHED = 2;

// Model texture slots.
constexpr uint64_t COMPOSITE_SLOT_COLOR = 0x2CC22ull;
constexpr uint64_t COMPOSITE_SLOT_NORMAL = (0x100Bull << 32) | 0x5816C9EEull;
constexpr uint64_t COMPOSITE_CINEMATIC_MODEL_TOKEN = (0x34Dull << 32) | 0x2D2B923ull;
constexpr uint64_t COMPOSITE_DEFAULT_RACE = (0x560ull << 32) | 0x5AE0B6A8ull;
constexpr uint32_t COMPOSITE_MATERIAL_CONSTANT_BASE = 0x37006d87u;
constexpr uint32_t COMPOSITE_MATERIAL_CONSTANT_STEP = 0x8d2d931u;
constexpr uint32_t COMPOSITE_MODEL_MEM_CATEGORY = 145;
constexpr float COMPOSITE_LOW_PRIORITY_SECONDS = 0.25f;

class IComposite;
class IModelAccess;

// Observers of a composite.
class ICompositeNotify {
public:
    virtual void OnCompositeModelChanged(IComposite* composite, NModel::CModel* model) {
        (void)composite, (void)model;
    }
    virtual void OnCompositeFinished(IComposite* composite) { (void)composite; }

protected:
    ~ICompositeNotify() = default;
};

// A character's appearance as the character module builds it.
struct CompositeAppearanceData {
    uint16_t beardIndex = 0;  // 1-based, 0 none
    uint16_t beardVariant = 0;
    const wchar* bodyTypeName = nullptr;
    TFArray<CompositeSlider> sliders;  // sorted by token
    uint16_t earsIndex = 0;
    uint16_t earsVariant = 0;
    uint16_t faceIndex = 0;
    uint16_t faceVariant = 0;
    CompositeColor hairColor = COMPOSITE_COLOR_NEUTRAL;
    CompositeColor hairColor2 = COMPOSITE_COLOR_NEUTRAL;
    uint16_t hairIndex = 0;
    uint16_t hairVariant = 0;
    TFArray<CpsMorphWeight> morphWeights;
    uint64_t raceToken = 0;
    float characterScale = 1.0f;
    uint16_t skinVariant = 0;
    CompositeColor skinColor = COMPOSITE_COLOR_NEUTRAL;
    uint16_t skinPatternIndex = 0;  // 1-based, 0 none
    CompositeColor skinPatternColor = COMPOSITE_COLOR_NEUTRAL;
};

class IComposite {
public:
    virtual void Release() = 0;
    virtual void AddRef() = 0;
    virtual uint32_t GetRefCount() const { return 1; }
    // The composite's model (no reference added); null while it has none.
    virtual NModel::CModel* GetModel() = 0;
    virtual uint64_t GetRaceToken() const = 0;
    virtual bool IsReady() const = 0;
    virtual void GetComponentTokens(uint64_t tokens[COMPOSITE_TYPES]) const { (void)tokens; }
    virtual void SetComponent(uint64_t itemToken, const CompositeColor colors[COMPOSITE_COLOR_CHANNELS]) {
        (void)itemToken, (void)colors;
    }
    virtual void SetComponentOverrideColor(uint64_t token, uint32_t slot, const CompositeColor& color) {
        (void)token, (void)slot, (void)color;
    }
    // The slot's own colour again in place of its override.
    virtual void ClearComponentOverrideColor(uint64_t token, uint32_t slot) { (void)token, (void)slot; }
    virtual void GetComponentOverrideColor(CompositeColor* out, uint64_t token, uint32_t slot) const {
        (void)token, (void)slot;
        *out = COMPOSITE_COLOR_NEUTRAL;
    }
    virtual void ClearOverrideColors() {}
    virtual void ClearComponent(uint64_t token) { (void)token; }
    virtual void ClearComponentOfType(uint32_t type) { (void)type; }
    virtual void SetComponentColors(uint64_t token, const CompositeColor colors[COMPOSITE_COLOR_CHANNELS]) {
        (void)token, (void)colors;
    }
    virtual void ClearAllComponents() {}
    virtual void Rebuild() {}
    virtual void SetAppearance(const CompositeAppearanceData& appearance) { (void)appearance; }
    virtual void SetPriority(uint32_t priority) { (void)priority; }
    virtual void SetModelToken(uint64_t token) { (void)token; }
    virtual void SetVisibleComponents(uint32_t bits, uint32_t mask) { (void)bits, (void)mask; }
    // One update step: COMPOSITE_UPDATE_*.
    virtual uint32_t Update(bool keepAlive) {
        (void)keepAlive;
        return COMPOSITE_UPDATE_FINISHED;
    }
    virtual void AddNotify(ICompositeNotify* notify) { (void)notify; }
    virtual void RemoveNotify(ICompositeNotify* notify) { (void)notify; }

    // What a preview does with the composite: whether work is still
    // pending, a part by its 64-bit token with its four dye colours, the
    // appearance (race and the token of each component type), and the
    // model's flag, scene, animation (64-bit token, start time; -1 the
    // default), bone position divided by the model's scale (false when the
    // bone is missing), float value by token, world scale, opacity and one
    // update.
    virtual bool IsLoading() const = 0;
    virtual void AddPart(uint64_t modelId, const DyeColor colors[COMPOSITE_PART_DYES]) = 0;
    virtual void GetAppearance(AppearanceRecord* out) const = 0;
    virtual void SetModelFlag(uint32_t flag, bool on) = 0;
    virtual void AttachToScene(CIGrScene* scene) = 0;
    virtual void PlayAnimation(uint64_t token, uint32_t count, float startTime) = 0;
    virtual bool GetBonePosition(uint64_t token, Vec3* out) const = 0;
    virtual float GetValue(uint64_t token, float fallback) const = 0;
    virtual void SetWorldScale(float scale) = 0;
    virtual void SetOpacity(float opacity) = 0;
    virtual void Update() = 0;

protected:
    virtual ~IComposite() = default;
};

}  // namespace Composite

// A composite with one reference for the caller; when outModel is given it
// receives the model with a reference added. Null (logged) when the race
// has no skeleton in the composite data.
Composite::IComposite* CompositeCreateFromAppearance(const Composite::CompositeAppearanceData& appearance,
                                                     uint32_t flags, NModel::CModel** outModel, uint64_t modelToken);
// From a race-sex and a ready-made variant (0: the neutral appearance).
Composite::IComposite* CompositeCreate(uint32_t flags, NModel::CModel** outModel, uint64_t raceToken,
                                       uint64_t variantToken, uint64_t modelToken);
void CompositeRememberPlayerRace(Composite::IComposite* composite);
uint64_t CompositeGetPlayerRace();

// Loads the composite data table.
bool CompositeStartup(const wchar* path);
void CompositeShutdown();
void CompositeAdvance(float elapsedSeconds);
