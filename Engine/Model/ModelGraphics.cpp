/*
 * Forwards the model runtime's graphics calls to the Gr functions, and turns a file's material
 * records into materials with their textures. Callers reach the virtual calls through
 * ModelGraphics(), so an object installed with ModelGraphicsSet replaces them, while the free
 * texture functions stay the same. Building a material finds its sort order, gets one texture for
 * each record from the blit list or from a file, loads the material and then gives back the
 * texture references. Texture creation hands its caller a reference, but a blit lookup does not,
 * so code that keeps a found texture must add its own.
 */
#include "Engine/Model/ModelGraphics.h"

#include "Engine/Gr/GrCompute.h"

#include "Engine/Effects/GrCloth.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrTexCube.h"
#include "Engine/Gr/GrTexFile.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrWindPoint.h"
#include "Engine/Model/ModelFileFormat.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelGranny.h"
#include "Services/Packfile/PackChunkData.h"

#include <cmath>
#include <cstring>

namespace NModel {

CIGrModel* IModelGraphics::CreateModel(uint32_t count, CIGrIdObject* const* geometries,
                                       CIGrMaterial* const* materials, uint32_t boneCount) {
    return GrModelCreate(count, geometries, materials, boneCount, nullptr, nullptr);
}

void IModelGraphics::StepCloth(CIGrCloth* cloth, CIGrModel* model, float dt, uint32_t submodel, const Vec3& windForce,
                               const Mat34& transform) {
    GrClothUpdate(cloth, model, dt, submodel, windForce, transform);
}

// The file name is tested before the cube flag, so a cube record without a name also ends up with
// the default texture. The arena is used on the 2D path alone; the cube loader is given just the
// category.
CIGrTexture* ModelTextureCreate(const ModelTextureData& record, uint32_t memCategory, uint32_t memArena) {
    if (!record.filename || !(record.textureFlags & MODEL_TEXTURE_FLAG_CUBE))
        return ModelTexture2dCreate(record, memCategory, memArena);
    wchar textureName[MODEL_FILE_NAME_CHARS];
    NPackFile::PackCopyString(record.filename, textureName, MODEL_FILE_NAME_CHARS);
    return GrTexCubeCreateFromFile(textureName, 0, memCategory);
}

CIGrTexture* ModelTexture2dCreate(const ModelTextureData& record, uint32_t memCategory, uint32_t memArena) {
    if (!record.filename)
        return ModelFileManagerGet()->GetDefaultTexture();
    wchar textureName[MODEL_FILE_NAME_CHARS];
    NPackFile::PackCopyString(record.filename, textureName, MODEL_FILE_NAME_CHARS);
    // Starts from the default parameters, so everything except the category and the arena keeps
    // its default.
    GrTex2dFileParams params;
    params.category = memCategory;
    params.arena = memArena;
    return GrTex2dCreateFromFileEx(textureName, 0, params);
}

// A linear search in which the first match wins. The result is borrowed from the list entry: a
// caller that keeps it must add a reference, or its later release would take away the entry's own.
CIGrTexture* ModelBlitTextureFind(const ModelBlitTextures& blits, uint64_t id) {
    for (const ModelBlitTexture& blit : blits)
        if (blit.id == id)
            return blit.texture;
    return nullptr;
}

CIGrMaterial* IModelGraphics::BuildMaterial(const ModelMaterialData* record, uint32_t memCategory,
                                            ModelBlitTextures* blits) {
    if (!record || !record->filename)
        return nullptr;
    uint32_t sortOrder = 0;
    // Done before any texture is made, so this early return has no references to give back.
    if (!ModelGrannySortOrder(record, &sortOrder))
        return nullptr;
    TFArray<CIGrTexture*> textures;
    bool complete = true;
    // The order of the records is kept: the texture at index t belongs to record t. A record with
    // no textures skips the loop, leaves complete true and still loads its material.
    for (uint32_t t = 0; t < record->textures.count; ++t) {
        ModelTextureData texture;
        // A byte copy into a local puts no alignment demand on the array in the file data.
        memcpy(&texture, &record->textures.data[t], sizeof(texture));
        CIGrTexture* made = nullptr;
        // A blit id of 0 means the record has none, so it is neither looked up nor entered in the
        // list.
        if (blits && texture.blitId)
            made = ModelBlitTextureFind(*blits, texture.blitId);
        if (made) {
            // This reference is the slot's own, to match the release after the load. The entry
            // keeps the one it already holds.
            reinterpret_cast<CRefObject*>(made)->AddRef();
        } else {
            made = ModelTextureCreate(texture, memCategory, GrTex2dFileParams{}.arena);
            if (made && blits && texture.blitId) {
                // The new texture now has two holders, the slot and the list entry. If two records
                // share id 7, the first makes the texture (1) and enters it (2), the second finds
                // it (3), and the loop at the end releases twice, which leaves the entry's
                // reference.
                reinterpret_cast<CRefObject*>(made)->AddRef();
                blits->Add({texture.blitId, made});
            }
        }
        textures.Add(made);
        // A failed texture does not end the loop, so later records still add their entries. A call
        // that returns null can therefore have made blits longer.
        complete = complete && made;
    }
    CIGrMaterial* made = nullptr;
    if (complete) {
        wchar name[MODEL_FILE_NAME_CHARS];
        NPackFile::PackCopyString(record->filename, name, MODEL_FILE_NAME_CHARS);
        made = GrMaterialLoad(name, textures.Count(), textures.Ptr(), ModelGrannyMaterialFlags(record), sortOrder);
    }
    // Runs whether or not the material was loaded, and must come after the load, which reads these
    // pointers. Slots that failed are null and are skipped.
    for (CIGrTexture* texture : textures)
        if (texture)
            reinterpret_cast<CRefObject*>(texture)->Release();
    return made;
}

void IModelGraphics::SetScene(CIGrModel* model, CIGrScene* scene) {
    GrModelSetScene(model, scene);
}

CIGrMaterial* IModelGraphics::CreateSimpleMaterial() {
    CIGrTexture* texture = ModelFileManagerGet()->GetDefaultTexture();
    CIGrMaterial* made = GrMaterialCreateSimple(texture, 0, 0);
    // Gives back the reference that came with the default texture, once the material has been made
    // from it.
    if (texture)
        reinterpret_cast<CRefObject*>(texture)->Release();
    return made;
}

CIGrMaterial* IModelGraphics::LoadMaterial(const wchar* name, uint32_t count, CIGrTexture* const* textures,
                                           uint32_t loadParam1, uint32_t loadParam2) {
    return GrMaterialLoad(name, count, textures, loadParam1, loadParam2);
}

// Null is accepted here and in the release calls, so the result of a failed build can be passed on
// without a test.
void IModelGraphics::AddRefMaterial(CIGrMaterial* material) {
    if (material)
        material->AddRef();
}

void IModelGraphics::AddRefTexture(CIGrTexture* texture) {
    // The cast does not adjust the pointer, so it relies on the CRefObject part being at the start
    // of the texture object.
    if (texture)
        reinterpret_cast<CRefObject*>(texture)->AddRef();
}

void IModelGraphics::ReleaseTexture(CIGrTexture* texture) {
    if (texture)
        reinterpret_cast<CRefObject*>(texture)->Release();
}

bool IModelGraphics::IsTextureLoaded(const CIGrTexture* texture) {
    return GrTextureIsLoaded(texture);
}

void IModelGraphics::CopyTexture(CIGrTexture* dest, const CIGrTexture* source) {
    GrTex2dCopy(dest, source);
}

void IModelGraphics::SetTextureReady(CIGrTexture* texture) {
    GrTex2dSetReady(texture, true);
}

// The result carries a reference that the caller must release. The slot must be below the count:
// with 2 textures, slot 2 gives the default texture, as does a null record.
CIGrTexture* IModelGraphics::GetMaterialTexture(const ModelMaterialData* record, uint32_t slot,
                                               const ModelBlitTextures* blits) {
    if (!record || slot >= record->textures.count)
        return ModelFileManagerGet()->GetDefaultTexture();
    ModelTextureData texture;
    memcpy(&texture, &record->textures.data[slot], sizeof(texture));
    // With the list that BuildMaterial filled, this gives the same texture the material was built
    // with. Unlike there, an id without an entry reads its file and adds nothing to the list.
    if (CIGrTexture* blit = blits && texture.blitId ? ModelBlitTextureFind(*blits, texture.blitId) : nullptr) {
        reinterpret_cast<CRefObject*>(blit)->AddRef();
        return blit;
    }
    return ModelTextureCreate(texture, GrTex2dFileParams{}.category, GrTex2dFileParams{}.arena);
}

void IModelGraphics::SetSubmodelMaterial(CIGrModel* model, uint32_t submodel, CIGrMaterial* material) {
    GrModelSetSubmodelMaterial(model, submodel, material);
}

void IModelGraphics::SetConstant(CIGrModel* model, uint32_t id, const float value[4]) {
    GrModelSetConstant(model, id, value);
}

void IModelGraphics::ReleaseMaterial(CIGrMaterial* material) {
    if (material)
        material->Release();
}

void IModelGraphics::ReleaseModel(CIGrModel* model) {
    if (model)
        model->Release();
}

void IModelGraphics::SetColor(CIGrModel* model, const uint8_t rgba[4]) {
    GrModelSetColor(model, rgba);
}

void IModelGraphics::SetKind(CIGrModel* model, uint32_t kind) {
    GrModelSetKind(model, kind);
}

void IModelGraphics::SetPassAndLightFlags(CIGrModel* model, uint32_t passFlags, uint32_t lightFlags) {
    GrModelSetPassFlags(model, passFlags);
    GrModelSetLightFlags(model, lightFlags);
}

void IModelGraphics::SetRenderFlags(CIGrModel* model, uint32_t flags) {
    GrModelSetRenderFlags(model, flags);
}

void IModelGraphics::ClearRenderFlags(CIGrModel* model, uint32_t bits) {
    GrModelClearRenderFlags(model, bits);
}

void IModelGraphics::AddRenderFlags(CIGrModel* model, uint32_t bits) {
    GrModelAddRenderFlags(model, bits);
}

void IModelGraphics::SetDrawBits(CIGrModel* model, uint32_t bits) {
    GrModelSetDrawBits(model, bits);
}

void IModelGraphics::SetTag(CIGrModel* model, uintptr_t tag, uint32_t kind) {
    GrModelSetTag(model, tag, kind);
}

void IModelGraphics::Enable(CIGrModel* model, bool on) {
    GrModelEnable(model, on ? 1 : 0);
}

void IModelGraphics::EnableSubmodel(CIGrModel* model, uint32_t submodel, bool on) {
    GrModelEnableSubmodel(model, submodel, on ? 1 : 0);
}

void IModelGraphics::SetSubmodelTechnique(CIGrModel* model, uint32_t submodel, uint32_t technique,
                                          uint32_t parameter) {
    GrModelSetSubmodelShaderKey(model, submodel, technique, parameter);
}

void IModelGraphics::SetSubmodelConstant(CIGrModel* model, uint32_t submodel, uint32_t id, const float value[4]) {
    GrModelSetSubmodelConstant(model, submodel, id, value);
}

void IModelGraphics::SetSubmodelTextureTransform(CIGrModel* model, uint32_t submodel, uint32_t slot,
                                                 const float rows[8]) {
    GrModelSetSubmodelTextureTransform(model, submodel, slot, rows);
}

void IModelGraphics::ClearTextureTransforms(CIGrModel* model) {
    GrModelClearTextureTransforms(model);
}

// The callback gets data as a bare pointer at draw time, so what it points to must stay valid
// while the callback is attached.
void IModelGraphics::SetDrawCallback(CIGrModel* model, void (*callback)(void* data), void* data) {
    if (!callback) {
        GrModelAttachCompute(model, nullptr);
        return;
    }
    CIGrCompute* compute = GrComputeCreate(callback, data, 0);
    GrModelAttachCompute(model, compute);
    // Drops the reference from creation. It has to follow the attach, since releasing first could
    // destroy the object before the model has it.
    compute->Release();
}

void IModelGraphics::SetDrawCallbackBox(CIGrModel* model, const Vec3& min, const Vec3& max) {
    GrModelSetComputeBox(model, min, max);
}

bool IModelGraphics::GetDrawCallbackBox(CIGrModel* model, Vec3* min, Vec3* max) {
    return GrModelGetComputeBox(model, min, max) != 0;
}

void IModelGraphics::GetWorldBox(CIGrModel* model, Vec3* min, Vec3* max) {
    GrModelGetWorldBox(model, min, max);
}

void IModelGraphics::GetBoundingSphere(CIGrModel* model, Vec3* centre, float* radius) {
    Vec3 min, max;
    GrModelGetWorldBox(model, &min, &max);
    *centre = {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, (min.z + max.z) * 0.5f};
    // The centre is the box's midpoint, so every corner is equally far away and one is enough. A
    // box from (0, 0, 0) to (2, 4, 4) has its centre at (1, 2, 2), offsets 1, 2 and 2, and radius
    // 3.
    const float dx = max.x - centre->x, dy = max.y - centre->y, dz = max.z - centre->z;
    *radius = std::sqrt(dx * dx + dy * dy + dz * dz);
}

uint32_t IModelGraphics::RayTest(CIGrModel* model, const Vec3& origin, const Vec3& dir, float length, float radius,
                                 float* distance, uint32_t* submodel, int32_t* instance) {
    // The test is exact: any other radius, however small, takes the capsule path.
    if (radius == 0.0f)
        return GrModelRayTest(model, origin, dir, length, distance, submodel, instance, 0);
    // The capsule call has no length argument, so best carries the limit in and the hit distance
    // out. The local keeps the caller's distance unchanged on a miss.
    float best = length;
    const uint32_t hit = GrModelIntersectCapsule(model, origin, dir, radius, &best, submodel, instance, 0);
    if (hit)
        *distance = best;
    return hit;
}

void IModelGraphics::SetBoneMatrices(CIGrModel* model, uint32_t count, const Mat34* matrices) {
    GrModelSetWorldTransforms(model, count, matrices);
}

void IModelGraphics::SetInstances(CIGrModel* model, uint32_t count, const Mat34* matrices, const uint32_t* words) {
    GrModelSetInstances(model, count, matrices, words);
}

IGrLightPoint* IModelGraphics::CreateLightPoint() {
    return GrLightPointCreate();
}

IGrWindPoint* IModelGraphics::CreateWindPoint() {
    return GrWindPointCreate();
}

uint32_t IModelGraphics::GetMetric(uint32_t metric) {
    // Without a device (a headless tool) no metric is present.
    return GrDeviceIsAvailable() ? GrGetMetric(metric) : 0;
}

}  // namespace NModel

namespace {

NModel::IModelGraphics s_builtIn;
// Set to an address known at compile time, so it is valid even while other static objects are
// being constructed.
NModel::IModelGraphics* s_graphics = &s_builtIn;

}  // namespace

// Never null, so callers can use the result without a test. A pointer kept from an earlier call
// does not follow a later ModelGraphicsSet.
NModel::IModelGraphics* ModelGraphics() {
    return s_graphics;
}

// Ownership is not taken: the object must outlive its time as the installed one, and the one it
// replaces is not deleted.
void ModelGraphicsSet(NModel::IModelGraphics* graphics) {
    s_graphics = graphics ? graphics : &s_builtIn;
}
