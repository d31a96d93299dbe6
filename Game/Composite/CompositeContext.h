#pragma once
// Character composite models. The view drives it through this context; until the
// module is built, the installed context is one that does nothing.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Game/Composite/CompositeAppearance.h"

class CIGrScene;
namespace NModel {
class CModel;
}

namespace Composite {

// Least form of a composite character model as the front end previews it:
// its model, its readiness, its parts and its appearance.
class IComposite {
public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    // The composite's model (no reference added); null while it has none.
    virtual NModel::CModel* GetModel() = 0;
    virtual bool IsReady() const = 0;
    virtual bool IsLoading() const = 0;
    virtual uint64_t GetRaceToken() const = 0;
    // A part by its 64-bit model id with its four dye colours.
    virtual void AddPart(uint64_t modelId, const DyeColor colors[COMPOSITE_PART_DYES]) = 0;
    virtual void GetAppearance(AppearanceRecord* out) const = 0;
    // What a preview does with the composite's model: a model flag, the
    // scene it is drawn in, an animation (64-bit token, start time; -1 the
    // default), the bone position of a token divided by the model's scale
    // (false when the bone is missing), a float value of the model by token,
    // the world scale, and one update and draw into the current target.
    virtual void SetModelFlag(uint32_t flag, bool on) = 0;
    virtual void AttachToScene(CIGrScene* scene) = 0;
    virtual void PlayAnimation(uint64_t token, uint32_t count, float startTime) = 0;
    virtual bool GetBonePosition(uint64_t token, Vec3* out) const = 0;
    virtual float GetValue(uint64_t token, float fallback) const = 0;
    virtual void SetWorldScale(float scale) = 0;
    virtual void SetOpacity(float opacity) = 0;
    virtual void Update() = 0;
    // The override colour (five zeros: none) of a colour channel (below 4) of
    // the part whose appearance key matches, after which that part is
    // rebuilt; and a rebuild of every part. Least form: no part changes.
    virtual void SetPartChannelColor(uint64_t appearanceKey, uint32_t channel, const DyeColor& color) {
        (void)appearanceKey, (void)channel, (void)color;
    }
    virtual void RebuildParts() {}

protected:
    ~IComposite() = default;
};

class IContext {
public:
    virtual ~IContext() = default;
    virtual void Start() {}
    virtual void Stop() {}
    // The game connection came up or went away.
    virtual void OnConnect() {}
    virtual void OnDisconnect() {}
    // Per-frame advance: (game or real seconds, unscaled seconds).
    virtual void Advance(float seconds, float unscaledSeconds) {
        (void)seconds;
        (void)unscaledSeconds;
    }
    // Per-frame advance in milliseconds.
    virtual void AdvanceMs(uint32_t ms) { (void)ms; }
    virtual void OnEnterWorld() {}
    virtual void OnLeaveGame() {}
    // Least form of composite creation: a new composite with one reference
    // for the caller, or null (the built-in context makes none).
    virtual IComposite* CreateComposite(const AppearanceRecord& request, uint32_t kind) {
        (void)request;
        (void)kind;
        return nullptr;
    }
};

}  // namespace Composite

// Least form of composite creation from a race-sex and a variant token,
// until the composite object is built: it makes no composite, so the
// result and *outModel are null.
Composite::IComposite* CompositeCreate(uint32_t flags, NModel::CModel** outModel, uint64_t raceToken,
                                       uint64_t variantToken, uint64_t modelToken);

Composite::IContext* CompositeContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void CompositeContextSet(Composite::IContext* context);
