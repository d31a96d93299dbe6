#pragma once
// Graphics models: the unit in which the world is drawn. A model is an id
// object owning an ordered list of submodels, each pairing one geometry (a
// geoset or a dynaset) with one material, its shader
// constants, colour, flags, sort value and render data. Models live in
// chunks of 1024 slots walked by bit sets; the slot of a released model is
// freed at the next bounds pass.
//
// World transforms, instances, bounds, the per-frame bounds pass, queueing
// and the ray queries are in GrModelFrame.cpp.

#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/List.h"
#include "Engine/Gr/GrBound.h"
#include "Engine/Gr/GrId.h"
#include "Engine/Gr/GrModelBlob.h"

class CIGrCompute;
class CIGrFrustum;
class CIGrGeoset;
class CIGrMaterial;
class CIGrScene;
struct GrOcclusionObject;
struct GrSubmodelRenderData;

constexpr uint32_t GR_MODEL_MAX_TEXTURE_TRANSFORMS = 4;
constexpr uint32_t GR_MODEL_KINDS = 12;
constexpr uint32_t GR_SUBMODEL_TYPE_DYNASET = 2;
constexpr uint32_t GR_SUBMODEL_TYPE_GEOSET = 4;
constexpr uint32_t GR_SUBMODEL_INFO_DEFAULT = 0x800000ff;
// The special technique that queueing sorts apart.
constexpr uint64_t GR_SHADER_KEY_SPECIAL = 0x0051C59061370654ull;
constexpr uint32_t GR_CONST_SHADER_PARAM = 0x30463360;
constexpr uint32_t GR_CONST_STEREO_DEPTH = 0x4000000;
// Constant ids of the two rows of each texture transform input.
constexpr uint32_t GR_TEXTURE_TRANSFORM_CONSTS[GR_MODEL_MAX_TEXTURE_TRANSFORMS][2] = {
    {0x3674487D, 0x3674487E}, {0x3F4721AE, 0x3F4721AF}, {0x4819FADF, 0x4819FAE0}, {0x50ECD410, 0x50ECD411}};

struct GrSubmodel {
    static constexpr uint32_t PASS_FLAG_MASK = 0xff;
    static constexpr uint32_t LIGHT_FLAG_MASK = 0xff00;
    static constexpr uint32_t LIGHT_FLAG_SHIFT = 8;
    static constexpr uint32_t ENABLE = 0x80000000u;

    uint32_t type;
    uint32_t modelId;
    uint32_t index;
    uint32_t geometryIds[2];
    uint32_t sortValue;
    float depth;
    uint32_t shaderId;
    uint32_t collageId;
    uint32_t materialDebugFlags;
    uint32_t passCounter;
    uint32_t frustumId;
    uint32_t info;
    uint32_t drawBits;
    GrBound worldBound;
    uint32_t passStamp;
    GrSubmodelRenderData* renderData;
    CIGrMaterial* material;
    struct {
        struct {
            CIGrIdObject* base;
            CIGrGeoset* active;
        } geoset;
    } pointer;
    GrOcclusionObject* mirror;
    GrOcclusionObject* occlusion;
};

using GrSortList = TFArray<GrSubmodel*>;

class CIGrModelBase : public CIGrIdObject {
public:
    CIGrModelBase() : CIGrIdObject(DDI_ID_MODEL) {}
    ~CIGrModelBase() override { m_sceneLink.Unlink(); }
    TLink<CIGrModelBase> m_sceneLink;
};

class CIGrModel final : public CIGrModelBase {
public:
    CIGrModel(uint32_t slot, uint32_t count, CIGrIdObject* const* geometries, CIGrMaterial* const* materials,
              uint32_t transformReserve, const uint32_t* enables, const uint8_t (*colours)[4]);
    ~CIGrModel() override;
    // The slot goes back to its chunk at the next bounds pass.
    static void operator delete(void* slot);

    uint32_t Slot() const { return m_flags & 0xFFFF; }
    uint32_t Kind() const { return (m_flags >> 16) & 0x1FFF; }
    uint32_t TokenType() const { return m_flags >> 29; }
    GrModelChunk* Chunk() const;
    GrModelBlob& Blob() const;
    uint32_t SubmodelCount() const { return m_submodel.Count(); }
    GrSubmodel& Sub(uint32_t index);

    CIGrCompute* m_compute = nullptr;
    uintptr_t m_tag = 0;
    CIGrFrustum* m_frustum = nullptr;
    uint32_t m_flags = 0;
    TFArray<GrSubmodel> m_submodel;
    CIGrScene* m_scene = nullptr;
    uint32_t m_transformReserve = 0;
};
static_assert(sizeof(CIGrModel) <= GR_MODEL_SLOT_BYTES);

// Creation and lifetime.
CIGrModel* GrModelCreate(uint32_t count, CIGrIdObject* const* geometries, CIGrMaterial* const* materials,
                         uint32_t transformReserve, const uint32_t* enables, const uint8_t (*colours)[4]);
CIGrModel* GrModelCreateUnchecked(uint32_t count, CIGrIdObject* const* geometries, CIGrMaterial* const* materials,
                                  uint32_t transformReserve, const uint32_t* enables, const uint8_t (*colours)[4]);
void GrModelProcessPendingFrees();
uint32_t GrModelGetChunkCount();
uint32_t GrModelGetSubmodelCount(const CIGrModel* model);
uintptr_t GrModelGetTagById(uint32_t modelId);
uint32_t GrModelAreMaterialsReady(const CIGrModel* model);
void GrModelGetDebugToken(const CIGrModel* model, wchar* out, uint32_t capacity);

// Materials, constants and drawing state.
void GrModelSetSubmodelMaterial(CIGrModel* model, uint32_t index, CIGrMaterial* material);
void GrModelSetMaterial(CIGrModel* model, CIGrMaterial* material);
void GrModelSetSubmodelConstant(CIGrModel* model, uint32_t index, uint32_t id, const float value[4]);
void GrModelSetConstant(CIGrModel* model, uint32_t id, const float value[4]);
void GrModelSetShaderParam(CIGrModel* model, const float value[4]);
void GrModelSetSubmodelShaderKey(CIGrModel* model, uint32_t index, uint32_t low, uint32_t high);
void GrModelSetShaderKey(CIGrModel* model, uint32_t low, uint32_t high);
void GrModelSetSubmodelTextureTransform(CIGrModel* model, uint32_t index, uint32_t texInputIndex,
                                        const float rows[8]);
void GrModelSetTextureTransform(CIGrModel* model, uint32_t texInputIndex, const float rows[8]);
void GrModelClearTextureTransforms(CIGrModel* model);
void GrModelSetStereoDepth(CIGrModel* model, float depth);
void GrModelSetOpacity(CIGrModel* model, uint32_t opacity);
void GrModelSetColor(CIGrModel* model, const uint8_t colour[4]);
void GrModelSetSortOrder(CIGrModel* model, uint32_t value);
void GrModelSetSubmodelSortOrder(CIGrModel* model, uint32_t index, uint32_t value);
void GrModelSetPassFlags(CIGrModel* model, uint32_t bits);
void GrModelSetLightFlags(CIGrModel* model, uint32_t bits);
// Replace, clear or set render-flag bits of every submodel.
void GrModelSetRenderFlags(CIGrModel* model, uint32_t flags);
void GrModelClearRenderFlags(CIGrModel* model, uint32_t bits);
void GrModelAddRenderFlags(CIGrModel* model, uint32_t bits);
void GrModelEnableSubmodel(CIGrModel* model, uint32_t index, uint32_t enable);
void GrModelEnable(CIGrModel* model, uint32_t enable);
void GrModelSetKind(CIGrModel* model, uint32_t kind);
void GrModelSetTag(CIGrModel* model, uintptr_t tag, uint32_t tokenType);
void GrModelSetCurrentFrustum(CIGrModel* model);
void GrModelSetCurrentFrustumAll(CIGrModel* const* models, uint32_t count);
void GrModelSetDrawBits(CIGrModel* model, uint32_t bits);
void GrModelAddDrawBits(CIGrModel* model, uint32_t bits);
void GrModelAddSubmodelDrawBits(CIGrModel* model, uint32_t index, uint32_t bits);
void GrModelClearDrawBits(CIGrModel* model, uint32_t bits);
void GrModelClearSubmodelDrawBits(CIGrModel* model, uint32_t index, uint32_t bits);
uint32_t GrModelGetSubmodelDrawBits(CIGrModel* model, uint32_t index);

// Scene, compute and geometry.
void GrModelSetScene(CIGrModel* model, CIGrScene* scene);
void GrModelAttachCompute(CIGrModel* model, CIGrCompute* compute);
CIGrCompute* GrModelGetCompute(CIGrModel* model);
uint32_t GrModelGetComputeBox(CIGrModel* model, Vec3* min, Vec3* max);
void GrModelSetComputeBox(CIGrModel* model, const Vec3& min, const Vec3& max);
void GrModelSetSubmodelGeometry(CIGrModel* model, uint32_t index, CIGrIdObject* geometry);
void GrModelSetGeometries(CIGrModel* model, uint32_t count, CIGrIdObject* const* geometries);

// World transforms and instances.
void GrModelSetWorldTransform(CIGrModel* model, uint32_t index);
void GrModelSetWorldTransforms(CIGrModel* model, uint32_t count, const Mat34* matrices);
void GrModelResetTransform(CIGrModel* model, uint32_t index);
uint32_t GrModelGetWorldTransforms(CIGrModel* model, const Mat34** matrices);
void GrModelGetSubmodelGroups(CIGrModel* model, uint32_t submodel, uint32_t* groupCount,
                              const uint32_t** transformIndex, uint32_t* transformCount, const Mat34** transforms);
void GrModelGetGroupTransform(Mat34* out, CIGrModel* model, uint32_t submodel, uint32_t groupOffset);
// The skinning palette of a submodel: its group-to-transform map and the
// model's world transforms. False (the palette empty) for a submodel the
// model does not have.
struct GrSkinPalette {
    uint32_t count;  // groups
    const uint32_t* boneMap;
    const Mat34* matrices;
    uint32_t matrixCount;
};
bool GrModelGetSkinning(CIGrModel* model, uint32_t submodel, GrSkinPalette* out);
void GrModelGetGroupTransform4x4(Mat44* out, CIGrModel* model, uint32_t submodel, uint32_t groupOffset);
void GrModelGetInstanceInfo(CIGrModel* model, uint32_t* count, const Mat34** matrices, uint32_t* visibleCount,
                            uint32_t** instanceBits, const uint32_t** words);
void GrModelSetInstances(CIGrModel* model, uint32_t count, const Mat34* matrices, const uint32_t* words);
void GrModelGetSubmodelLocalBox(BoundsBox* out, CIGrModel* model, uint32_t submodel);
// Rebuilds the blob for the geometries with an instance count.
void GrModelRebuildBlob(CIGrModel* model, uint32_t instanceCount);

// Dirty tracking and bounds.
void GrModelInvalidateBounds(CIGrModel* model);
void GrModelInvalidate(CIGrModel* model);
void GrModelUpdateNow(CIGrModel* model);
void GrModelBoundsBegin();
void GrModelBoundsEnd();
uint32_t GrModelGetDirtyCount();
bool GrModelIsDirty(const CIGrModel* model);
const BoundsBox& GetTransformedBounds(CIGrModel* model);
void GrModelGetWorldBox(CIGrModel* model, Vec3* min, Vec3* max);
void GrModelsGetBounds(uint32_t count, CIGrModel* const* models, BoundsVec4* center, BoundsVec4* extent);
// Writes the submodel's vertices in the format, placed by its group
// transforms; false (the buffer sized but not filled) when the conversion
// is not one the converter offers.
bool GrModelOutputVertices(CIGrModel* model, uint32_t submodel, uint32_t fvf, TFArray<uint8_t>* out);

// Queueing and queries; lists has GR_SORTS entries.
void QueueRender(CIGrModel* model, uint32_t submodelIndex, CIGrFrustum* frustum, uint32_t passStamp,
                 uint32_t options, GrSortList* lists);
struct GrModelQueueRef {
    uint32_t modelId;
    uint32_t submodelIndex;
};
void GrModelQueueById(const GrModelQueueRef* ref, CIGrFrustum* frustum, uint32_t passStamp, uint32_t options,
                      GrSortList* lists);
void GrModelQueueAll(CIGrModel* model, CIGrFrustum* frustum, uint32_t passStamp, uint32_t options, uint32_t passMask,
                     GrSortList* lists);
uint32_t GrModelIntersectCone(CIGrModel* model, const Vec3& origin, const Vec3& dir, float radius, float* best,
                              uint32_t* submodel, int32_t* instance, uint32_t queryBits);
// The cone query without the checks of the model and the direction; the
// submodel and instance outputs may be null.
uint32_t GrModelIntersectConeUnchecked(CIGrModel* model, const Vec3& origin, const Vec3& dir, float radius, float* best,
                                       uint32_t* submodel, int32_t* instance, uint32_t queryBits);
uint32_t GrModelIntersectCapsule(CIGrModel* model, const Vec3& origin, const Vec3& dir, float radius, float* best,
                                 uint32_t* submodel, int32_t* instance, uint32_t queryBits);
// A ray of the given length along a unit direction; on a hit the distance,
// submodel and instance (any output may be null) and 1.
uint32_t GrModelRayTest(CIGrModel* model, const Vec3& origin, const Vec3& dir, float length, float* distance,
                        uint32_t* submodel, int32_t* instance, uint32_t queryBits);

// The device front end's model update: both halves of the bounds pass.
void GrUpdateModels();

// Device-side readers by id (frustum and model).
void GrFrustumGetGroupDepthRows(uint32_t frustumId, uint32_t modelId, uint32_t submodel, const float (**rows)[4]);
uint32_t GrModelGetGroupMatrices(uint32_t modelId, uint32_t submodel, const Mat34** matrices);
CIGrModel* GrModelLookUp(uint32_t modelId);
void GrModelGetSubmodelGroupsById(uint32_t modelId, uint32_t submodel, uint32_t* groupCount,
                                  const uint32_t** transformIndex, uint32_t* transformCount, const Mat34** transforms);
void GrModelGetGroupTransform4x4ById(Mat44* out, uint32_t modelId, uint32_t submodel, uint32_t groupOffset);
void GrModelGetInstanceInfoById(uint32_t modelId, uint32_t* count, const Mat34** matrices, uint32_t* visibleCount,
                                uint32_t** instanceBits, const uint32_t** words);
