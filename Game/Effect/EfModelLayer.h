#pragma once
// The model layer as the effects use it: creating an effect model in the
// current map's scene, playing its sequence, attaching it to other models,
// binding bolts and streaks, its constants and flags, and the pieces the
// render-target atlas draws and shows. The running game uses the model
// runtime; tests install a recording layer.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"

class CIGrCamera;
class CIGrTexture;
namespace NModel {
class IModel;
class IModelNotify;
}

namespace EffectClient {

// What an animation control reports.
struct EffectAnimState {
    bool playing;  // still playing and not yet ended
    bool ended;    // has ended
    float time;    // the play's time in seconds (0 while not known)
    float length;  // the animation's length in seconds
};

class IModelLayer {
public:
    // A new model of the file (load flags 0x100) in the current map's scene,
    // with render flag 0x1 on its own submodels; the caller holds one
    // reference. Null without a current map with a scene. With a texture
    // the model's materials read it under the token from the start.
    virtual NModel::IModel* CreateInScene(const wchar* path, uint64_t textureToken, CIGrTexture* texture) = 0;
    // A new model of the file in no scene, for one that is attached to
    // another model; the caller holds one reference. Null without a path.
    virtual NModel::IModel* CreateDetached(const wchar* path) = 0;
    virtual void AddRef(NModel::IModel* model) = 0;
    virtual void Release(NModel::IModel* model) = 0;
    virtual bool IsLoaded(NModel::IModel* model) = 0;
    // Keeps a model file loaded until released (null when nothing was
    // asked for).
    virtual void* PreloadFile(const wchar* path) = 0;
    virtual void ReleasePreload(void* handle, const wchar* path) = 0;
    virtual void AddNotify(NModel::IModel* model, NModel::IModelNotify* notify) = 0;
    virtual void RemoveNotify(NModel::IModel* model, NModel::IModelNotify* notify) = 0;

    // Plays the sequence (duration in seconds, < 0 the animation's own;
    // flags of the request); the control's handle, 0 when none was made.
    virtual uint32_t PlaySequence(NModel::IModel* model, uint64_t token, float duration, uint32_t flags) = 0;
    // False once the control has gone.
    virtual bool GetAnimation(NModel::IModel* model, uint32_t control, EffectAnimState* state) = 0;
    virtual void StopAnimation(NModel::IModel* model, uint32_t control) = 0;

    // Attaches child to target at a socket token; mode bits 0x2 and 0x4
    // leave out the socket's rotation and scale.
    virtual void Attach(NModel::IModel* target, uint64_t token, NModel::IModel* child, uint32_t mode,
                        const Mat34& transform) = 0;
    virtual void Detach(NModel::IModel* target, uint64_t token, NModel::IModel* child) = 0;
    // -1 when the model has no such bone.
    virtual int32_t BoneIndex(NModel::IModel* model, uint64_t token) = 0;
    virtual bool BoneWorldTransform(NModel::IModel* model, int32_t bone, Mat34* out) = 0;
    // The attach point follows the matrix.
    virtual void PinAttachPoint(NModel::IModel* model, int32_t index, const Mat34& matrix) = 0;
    virtual Mat34 GetTransform(NModel::IModel* model) = 0;
    virtual void SetTransform(NModel::IModel* model, const Mat34& transform) = 0;

    virtual float GetFloatConstant(NModel::IModel* model, uint64_t token, float fallback) = 0;
    virtual bool GetVectorConstant(NModel::IModel* model, uint64_t token, Vec3* out) = 0;
    virtual bool GetFlag(NModel::IModel* model, uint64_t token) = 0;
    virtual void SetValue(NModel::IModel* model, uint32_t token, uint32_t value) = 0;
    virtual void SetOpacity(NModel::IModel* model, float value) = 0;
    virtual void SetVisible(NModel::IModel* model, bool visible) = 0;
    virtual void SetCameraPosition(NModel::IModel* model, const Vec3& position) = 0;
    virtual void SetDebugDisplay(NModel::IModel* model, bool on) = 0;

    virtual void BindStreak(NModel::IModel* model, uint64_t token, NModel::IModel* target, uint32_t count,
                            const uint64_t* anchors) = 0;
    virtual void BindBolt(NModel::IModel* model, uint64_t token, NModel::IModel* other, uint32_t count,
                          const uint64_t* sources, const uint64_t* destinations) = 0;
    virtual bool HasSoundSource(NModel::IModel* model) = 0;
    virtual void SetSoundParameter(NModel::IModel* model, uint64_t token, uint64_t value) = 0;
    virtual void BeginRelease(NModel::IModel* model) = 0;
    virtual float FadeOutTime(NModel::IModel* model) = 0;

    // The box of the model's mesh parts; false when it has none.
    virtual bool MeshBounds(NModel::IModel* model, Vec3* min, Vec3* max) = 0;
    // Draws the mesh parts with the camera (submodel flag bits 0xFF set for
    // the draw, the flag words restored after it).
    virtual void DrawMeshParts(NModel::IModel* model, CIGrCamera* camera, uint32_t drawFlags) = 0;
    // Binds a texture under a texture token with a texture-coordinate
    // transform.
    virtual void BindTexture(NModel::IModel* model, uint64_t token, CIGrTexture* texture, const Mat34& mapping) = 0;

    // Material files: the model's texture under a token (a reference for
    // the caller, null when none); a material file with two textures on all
    // parts (part 0) or the parts of a token, then a colour; the overrides
    // removed.
    virtual CIGrTexture* GetTexture(NModel::IModel* model, uint64_t token) = 0;
    virtual void ReleaseTexture(CIGrTexture* texture) = 0;
    virtual void ApplyMaterialFile(NModel::IModel* model, uint64_t part, const wchar* file, CIGrTexture* first,
                                   CIGrTexture* second, const uint8_t bgra[4], bool linked) = 0;
    virtual void RemoveMaterialOverrides(NModel::IModel* model, bool linked) = 0;

protected:
    ~IModelLayer() = default;
};

// The installed layer: the model runtime's unless a test installed one.
IModelLayer* EffectModelLayer();
void EffectModelLayerSet(IModelLayer* layer);

}  // namespace EffectClient
