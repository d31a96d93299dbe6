#pragma once
// The graphics calls of the model runtime, in one place: the built-in form
// goes to the graphics object layer; tests install a recording one.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"

class CIGrCloth;
class CIGrIdObject;
class CIGrMaterial;
class CIGrModel;
class CIGrScene;
class CIGrTexture;
class IGrLightPoint;
class IGrWindPoint;

namespace NModel {

struct ModelMaterialData;
struct ModelTextureData;

// A model's texture for one blit id (one reference held). The model's
// materials use it in place of the file texture of every texture record
// with that id; the texture is never written to.
struct ModelBlitTexture {
    uint64_t id;
    CIGrTexture* texture;
    // Copied into texture when the graphics model is built (a reference).
    CIGrTexture* pending = nullptr;
};
using ModelBlitTextures = TFArray<ModelBlitTexture>;
// The texture of the first entry with the id, or null; no reference added.
CIGrTexture* ModelBlitTextureFind(const ModelBlitTextures& blits, uint64_t id);

// The texture of one texture record of a file material: its file (a cube
// map with the cube flag), or the default texture without a file name. A
// reference for the caller; null when it cannot be made.
CIGrTexture* ModelTextureCreate(const ModelTextureData& record, uint32_t memCategory, uint32_t memArena);
// The same, always as a 2D texture (the cube flag is not read).
CIGrTexture* ModelTexture2dCreate(const ModelTextureData& record, uint32_t memCategory, uint32_t memArena);

class IModelGraphics {
public:
    virtual ~IModelGraphics() = default;
    // A graphics model of the submodels' geometries and materials with
    // room for the bones' matrices.
    virtual CIGrModel* CreateModel(uint32_t count, CIGrIdObject* const* geometries, CIGrMaterial* const* materials,
                                   uint32_t boneCount);
    // The material of a file's material record; null when it has no file
    // or cannot be made. With blits, a texture record whose blit id has an
    // entry takes the entry's texture; one whose id has none reads its file
    // and adds an entry for the id with that texture.
    virtual CIGrMaterial* BuildMaterial(const ModelMaterialData* record, uint32_t memCategory,
                                        ModelBlitTextures* blits = nullptr);
    // The simple material with the model files' default texture.
    virtual CIGrMaterial* CreateSimpleMaterial();
    virtual void ReleaseMaterial(CIGrMaterial* material);
    virtual void ReleaseModel(CIGrModel* model);
    // The model-wide state a new graphics model is given.
    virtual void SetColor(CIGrModel* model, const uint8_t rgba[4]);
    virtual void SetKind(CIGrModel* model, uint32_t kind);
    virtual void SetPassAndLightFlags(CIGrModel* model, uint32_t passFlags, uint32_t lightFlags);
    // Replace, clear or set render-flag bits of every submodel.
    virtual void SetRenderFlags(CIGrModel* model, uint32_t flags);
    virtual void ClearRenderFlags(CIGrModel* model, uint32_t bits);
    virtual void AddRenderFlags(CIGrModel* model, uint32_t bits);
    // The draw bits of every submodel.
    virtual void SetDrawBits(CIGrModel* model, uint32_t bits);
    virtual void SetTag(CIGrModel* model, uintptr_t tag, uint32_t kind);
    virtual void SetScene(CIGrModel* model, CIGrScene* scene);
    virtual void Enable(CIGrModel* model, bool on);
    virtual void EnableSubmodel(CIGrModel* model, uint32_t submodel, bool on);
    // The technique is the low word of the submodel's shader key, the
    // parameter its high word.
    virtual void SetSubmodelTechnique(CIGrModel* model, uint32_t submodel, uint32_t technique, uint32_t parameter);
    virtual void SetSubmodelConstant(CIGrModel* model, uint32_t submodel, uint32_t id, const float value[4]);
    // Two rows of four floats; slot below GR_MODEL_MAX_TEXTURE_TRANSFORMS.
    virtual void SetSubmodelTextureTransform(CIGrModel* model, uint32_t submodel, uint32_t slot, const float rows[8]);
    virtual void ClearTextureTransforms(CIGrModel* model);
    virtual void GetWorldBox(CIGrModel* model, Vec3* min, Vec3* max);
    virtual void GetBoundingSphere(CIGrModel* model, Vec3* centre, float* radius);
    // A ray (radius 0) or a capsule from origin along the unit direction,
    // at most length long; on a hit the distance, the submodel, the
    // instance (-1 for none) and 1.
    virtual uint32_t RayTest(CIGrModel* model, const Vec3& origin, const Vec3& dir, float length, float radius,
                             float* distance, uint32_t* submodel, int32_t* instance);
    // The callback the graphics model runs (through a compute object) before
    // it is drawn, at most once a frame while its box is seen; a null
    // callback removes it.
    virtual void SetDrawCallback(CIGrModel* model, void (*callback)(void* data), void* data);
    virtual void SetDrawCallbackBox(CIGrModel* model, const Vec3& min, const Vec3& max);
    // The box the callback's compute object holds; false without one.
    virtual bool GetDrawCallbackBox(CIGrModel* model, Vec3* min, Vec3* max);
    virtual void SetBoneMatrices(CIGrModel* model, uint32_t count, const Mat34* matrices);
    // Draws the model at each matrix, with a word each when words is not
    // null; count 0 draws it once.
    virtual void SetInstances(CIGrModel* model, uint32_t count, const Mat34* matrices, const uint32_t* words);
    virtual IGrLightPoint* CreateLightPoint();
    virtual IGrWindPoint* CreateWindPoint();
    virtual uint32_t GetMetric(uint32_t metric);
    // Material overrides: a material by file name with the given textures,
    // references to materials and textures, the texture of a file
    // material's slot, and a submodel's material and model-wide constants.
    virtual CIGrMaterial* LoadMaterial(const wchar* name, uint32_t count, CIGrTexture* const* textures,
                                       uint32_t loadParam1, uint32_t loadParam2);
    virtual void AddRefMaterial(CIGrMaterial* material);
    virtual void AddRefTexture(CIGrTexture* texture);
    virtual void ReleaseTexture(CIGrTexture* texture);
    virtual bool IsTextureLoaded(const CIGrTexture* texture);
    // The source's pixels into the 2-D texture dest, which is then ready.
    virtual void CopyTexture(CIGrTexture* dest, const CIGrTexture* source);
    virtual void SetTextureReady(CIGrTexture* texture);
    virtual CIGrTexture* GetMaterialTexture(const ModelMaterialData* record, uint32_t slot,
                                            const ModelBlitTextures* blits = nullptr);
    virtual void SetSubmodelMaterial(CIGrModel* model, uint32_t submodel, CIGrMaterial* material);
    virtual void SetConstant(CIGrModel* model, uint32_t id, const float value[4]);
    // Steps a cloth hanging from the model's submodel.
    virtual void StepCloth(CIGrCloth* cloth, CIGrModel* model, float dt, uint32_t submodel, const Vec3& windForce,
                           const Mat34& transform);
};

}  // namespace NModel

NModel::IModelGraphics* ModelGraphics();
// Installs the calls (null: the built-in ones again).
void ModelGraphicsSet(NModel::IModelGraphics* graphics);
