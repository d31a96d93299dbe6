/*
 * Creates, changes and frees models, each a fixed-size slot inside a chunk plus an array of
 * submodels. Creation takes a free slot, constructs the model there, gives each submodel its
 * material, geometry, render data and occlusion object, then builds the blob kept beside the
 * slots. The setters pass changes on to render data and occlusion objects. The end comes in two
 * stages: the destructor drops the references, and GrModelProcessPendingFrees hands back the slot
 * and blob, at once or later depending on the running flag. That flag, the chunk lists and the
 * pending list are shared through GrModelState.
 */
#include "Engine/Gr/GrModel.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/AppDynaset/GrAppDynaset.h"
#include "Engine/Gr/Dev/GrDevUmbra.h"
#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrDyn.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModelInternal.h"
#include "Engine/Gr/GrObjects.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/Gr/Model/GrSubmodelRenderData.h"

#include <bit>
#include <cstring>

namespace {

constexpr uint32_t CHUNK_CATEGORY = 42;
constexpr uint32_t OCCLUSION_SETTING_SUBMODEL = 8;
constexpr uint32_t OCCLUSION_SETTING_MIRROR = 1;

// A set bit in freeSet means a free slot, hence the 0xFF fill, while the other sets and the blobs
// start empty. The slots are not written here; the constructor fills one when it is taken.
GrModelChunk* ChunkCreate() {
    GrModelSystem& s = GrModelState();
    GrModelChunk* chunk = static_cast<GrModelChunk*>(MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(GrModelChunk), CHUNK_CATEGORY));
    std::memset(chunk->passSet, 0, sizeof(chunk->passSet));
    std::memset(chunk->blobs, 0, sizeof(chunk->blobs));
    std::memset(chunk->dirtySet, 0, sizeof(chunk->dirtySet));
    std::memset(chunk->freeSet, 0xFF, sizeof(chunk->freeSet));
    const uint32_t index = s.chunks.Add(chunk);
    if (index / 32 >= s.chunksWithFree.Count())
        s.chunksWithFree.Add(0);
    s.chunksWithFree[index / 32] |= 1u << (index % 32);
    return chunk;
}

// Fills the hole with the last chunk, so the indices stay dense but the moved chunk's index
// changes. A chunk index must not be kept across this call.
void ChunkFree(uint32_t index) {
    GrModelSystem& s = GrModelState();
    MemFree(s.chunks[index]);
    const uint32_t last = s.chunks.Count() - 1;
    auto bit = [&](uint32_t c) { return (s.chunksWithFree[c / 32] >> (c % 32)) & 1; };
    auto setBit = [&](uint32_t c, uint32_t on) {
        s.chunksWithFree[c / 32] = (s.chunksWithFree[c / 32] & ~(1u << (c % 32))) | (on << (c % 32));
    };
    s.chunks[index] = s.chunks[last];
    // The moved chunk's bit goes with it before the last bit is cleared. This order also holds
    // when index is last: the bit is copied onto itself and then cleared, so no bit is left for a
    // chunk that is gone.
    setBit(index, bit(last));
    setBit(last, 0);
    s.chunks.SetCount(last);
}

// A free slot: the lowest free bit of the first chunk with one.
void* ChunkAlloc(uint32_t* slot) {
    GrModelSystem& s = GrModelState();
    int32_t chunkIndex = BitArrayFindNextSetAfter(-1, s.chunksWithFree.Ptr(), s.chunksWithFree.Count());
    // ChunkCreate sets the new chunk's bit, so the second search finds a chunk where the first
    // found none.
    if (chunkIndex < 0) {
        ChunkCreate();
        chunkIndex = BitArrayFindNextSetAfter(-1, s.chunksWithFree.Ptr(), s.chunksWithFree.Count());
    }
    ASSERTMSG(chunkIndex >= 0, "chunkIndex != (unsigned) -1");
    GrModelChunk* chunk = s.chunks[static_cast<uint32_t>(chunkIndex)];
    const int32_t index = BitArrayFindNextSetAfter(-1, chunk->freeSet, GR_MODEL_CHUNK_WORDS);
    ASSERTMSG(index >= 0, "grModelIndex != (unsigned) -1");
    chunk->freeSet[index / 32] &= ~(1u << (index % 32));
    // index was the lowest free slot, so a search after it is enough to tell whether the chunk is
    // now full. A full chunk loses its bit, which keeps the rule that a bit in chunksWithFree
    // marks a chunk with at least one free slot.
    if (BitArrayFindNextSetAfter(index, chunk->freeSet, GR_MODEL_CHUNK_WORDS) < 0)
        s.chunksWithFree[static_cast<uint32_t>(chunkIndex) / 32] &= ~(1u << (chunkIndex % 32));
    *slot = static_cast<uint32_t>(index);
    return chunk->slots[index];
}

bool ChunkHasModel(const GrModelChunk* chunk) {
    // One clear bit means a slot is taken. That includes a slot whose model is already destroyed
    // but still waits in the pending list, so its chunk is not freed under it.
    for (uint32_t word : chunk->freeSet) {
        if (word != 0xFFFFFFFFu)
            return true;
    }
    return false;
}

template <typename Fn>
void EachObject(GrSubmodel& sub, Fn fn) {
    if (sub.occlusion)
        fn(sub.occlusion);
    if (sub.mirror)
        fn(sub.mirror);
}

// Copies the material's draw settings into the submodel. The render flags and sort order are
// replaced outright, so flags added earlier through GrModelAddRenderFlags do not outlast a
// material change.
void ResolveMaterial(GrSubmodel& sub) {
    GrMaterialDrawInfo info;
    GrMaterialGetDrawInfo(sub.material, &info);
    sub.shaderId = info.shaderId;
    sub.collageId = info.collageId;
    sub.materialDebugFlags = info.debugFlags;
    GrSubmodelRenderDataSetRenderFlags(sub.renderData, info.materialFlags);
    GrSubmodelRenderDataSetShaderFlags(sub.renderData, info.shaderFlags);
    GrSubmodelRenderDataSetSortOrder(sub.renderData, info.sortOrder);
    GrSubmodelRenderDataShaderDataHook(sub.renderData, GrMaterialGetDdiShaderData(sub.material));
    GrSubmodelRenderDataCollageHook(sub.renderData, GrCollageGetDdiCollage(info.collageId));
}

// Reads the sort order and flags back from the render data, so ResolveMaterial has to run first,
// or the objects get the former material's values. Property 8 is on for sort orders 0 to 4, and
// property 7 follows bit 27 of the render flags.
void SetObjectProperties(GrSubmodel& sub) {
    const uint32_t sortOrder = GrSubmodelRenderDataGetSortOrder(sub.renderData);
    const uint32_t flags = GrSubmodelRenderDataGetRenderFlags(sub.renderData);
    EachObject(sub, [&](GrOcclusionObject* object) {
        GrDevSetObjectProperty(object, GR_OCCLUSION_PROP_8, sortOrder < 5);
        GrDevSetObjectProperty(object, GR_OCCLUSION_PROP_7, (flags >> 27) & 1);
    });
}

void BindGeometry(GrSubmodel& sub, CIGrIdObject* geometry) {
    ASSERTMSG(geometry, "geometryPtr");
    if (geometry->GetIdKind() == DDI_ID_GEOSET) {
        CIGrGeoset* geoset = static_cast<CIGrGeoset*>(geometry);
        sub.type = GR_SUBMODEL_TYPE_GEOSET;
        // A geoset is held twice, once as base and once as active, and UnbindGeometry releases the
        // two separately. A dynaset takes a single reference and leaves active null, so the type
        // decides how many references are given back.
        geoset->AddRef();
        geoset->AddRef();
        sub.pointer.geoset.base = geoset;
        sub.pointer.geoset.active = geoset;
        GrGeosetGetIds(geoset, &sub.geometryIds[0], &sub.geometryIds[1]);
        GrSubmodelRenderDataGeosetHook(sub.renderData, nullptr);
        return;
    }
    if (geometry->GetIdKind() == DDI_ID_DYNASET) {
        CIGrDynaset* dynaset = static_cast<CIGrDynaset*>(geometry);
        sub.type = GR_SUBMODEL_TYPE_DYNASET;
        dynaset->AddRef();
        sub.pointer.geoset.base = dynaset;
        sub.pointer.geoset.active = nullptr;
        sub.geometryIds[0] = dynaset->GetId();
        sub.geometryIds[1] = 0;
        switch (dynaset->GetDynasetType()) {
        case GR_DYNASET_TYPE_APP:
            GrSubmodelRenderDataAppDynasetHook(sub.renderData, GrAppDynasetGetData(dynaset));
            break;
        case GR_DYNASET_TYPE_CLOUD: GrSubmodelRenderDataCloudHook(sub.renderData, dynaset->GetRenderData()); break;
        case GR_DYNASET_TYPE_LIGHTNING:
            GrSubmodelRenderDataLightningHook(sub.renderData, dynaset->GetRenderData());
            break;
        case GR_DYNASET_TYPE_STREAK: GrSubmodelRenderDataStreakHook(sub.renderData, dynaset->GetRenderData()); break;
        default: break;
        }
        return;
    }
    FATAL("Unhandled geometry type!");
}

// Each pointer is cleared before its Release, so nothing run by that release can reach the object
// through this submodel. sub.type is left as it was, so a live submodel needs BindGeometry
// straight afterwards, as both geometry setters do.
void UnbindGeometry(GrSubmodel& sub, const CIGrModel* model) {
    if (sub.type == GR_SUBMODEL_TYPE_DYNASET) {
        if (CIGrIdObject* base = sub.pointer.geoset.base) {
            // Its bounds no longer reach this model.
            CIGrDynaset* dynaset = static_cast<CIGrDynaset*>(base);
            if (dynaset->m_boundsUser == model)
                GrDynasetSetBoundsCallback(dynaset, nullptr, nullptr, ~0u);
            sub.pointer.geoset.base = nullptr;
            base->Release();
        }
        return;
    }
    if (sub.type != GR_SUBMODEL_TYPE_GEOSET) {
        FATAL("No valid case for switch variable 'submodel->type'");
        return;
    }
    ASSERTMSG(sub.pointer.geoset.base, "submodel->pointer.geoset.base");
    if (CIGrIdObject* base = sub.pointer.geoset.base) {
        sub.pointer.geoset.base = nullptr;
        base->Release();
    }
    if (CIGrGeoset* active = sub.pointer.geoset.active) {
        sub.pointer.geoset.active = nullptr;
        active->Release();
    }
}

void CheckIndex(const CIGrModel* model, uint32_t index) {
    ASSERTMSG(index < model->m_submodel.Count(), "index < m_submodel.Count()");
}

// Occlusion objects must not change while Umbra is resolving. The constructor, the destructor and
// the material and scene setters assert this before they touch them.
void CheckNotResolving() {
    ASSERTMSG(!IGrDeviceUmbraIsResolving(), "!IGrDeviceUmbraIsResolving()");
}

}  // namespace

GrModelSystem& GrModelState() {
    static GrModelSystem s_system;
    return s_system;
}

CIGrModel* GrModelChecked(CIGrModel* model) {
    ASSERTMSG(model, "ptr");
    GrIdCheck(model, DDI_ID_MODEL);
    return model;
}

const CIGrModel* GrModelChecked(const CIGrModel* model) {
    return GrModelChecked(const_cast<CIGrModel*>(model));
}

//============================================================================
// The model object
//============================================================================

CIGrModel::CIGrModel(uint32_t slot, uint32_t count, CIGrIdObject* const* geometries, CIGrMaterial* const* materials,
                     uint32_t transformReserve, const uint32_t* enables, const uint8_t (*colours)[4])
    : m_flags(slot), m_transformReserve(transformReserve) {
    // The initialiser stores the bare slot number in m_flags; GrModelSetKind and GrModelSetTag
    // later fill the bits from 16 up. The Umbra and transform calls here are matched by the
    // shutdown and release in the destructor.
    GrDevUmbraInit();
    GrTransAddRef();
    m_submodel.SetCount(count);
    // Zeroing leaves mirror null, which EachObject and GrModelSetPassFlags rely on, as this
    // constructor does not assign it.
    std::memset(static_cast<void*>(m_submodel.Ptr()), 0, sizeof(GrSubmodel) * count);
    for (uint32_t i = 0; i < count; ++i)
        m_submodel[i].renderData = GrSubmodelRenderDataCreate();
    for (uint32_t i = 0; i < count; ++i) {
        GrSubmodel& sub = m_submodel[i];
        sub.material = materials[i];
        sub.material->AddRef();
        BindGeometry(sub, geometries[i]);
        sub.modelId = GetId();
        sub.index = i;
        ResolveMaterial(sub);
        sub.sortValue = 0;
        CheckNotResolving();
        ASSERTMSG(!(reinterpret_cast<uintptr_t>(&sub) & 1), "!(unsigned(&submodel)&1)");
        // The object is given the submodel's address as its user value, so m_submodel must not be
        // resized or moved while the object lives.
        sub.occlusion = GrDevCreateObject(GrDevUmbraGetObbModel(), reinterpret_cast<uintptr_t>(&sub),
                                          OCCLUSION_SETTING_SUBMODEL);
        SetObjectProperties(sub);
        // A null enables array switches each submodel on, and a null colours array makes each one
        // white with full opacity.
        sub.info = !enables || enables[i] ? GR_SUBMODEL_INFO_DEFAULT : 0;
        GrSubmodelRenderDataRefresh(sub.renderData);
        static const uint8_t s_white[4] = {0xFF, 0xFF, 0xFF, 0xFF};
        GrSubmodelRenderDataSetColour(sub.renderData, colours ? colours[i] : s_white);
        sub.frustumId = 0xFFFFFFFFu;
        GrSubmodelRenderDataSetShaderKey(sub.renderData, GR_SHADER_KEY_DEFAULT_LOW, 0);
        GrSubmodelRenderDataSetTextureTransformCount(sub.renderData, 0);
    }
    GrModelRebuildBlob(this, 0);
}

// Drops what the constructor took but leaves the blob alone: that lives in the chunk and goes with
// the slot in GrModelProcessPendingFrees. The render data gets a loop of its own near the end,
// after the materials, geometries and occlusion objects have been released.
CIGrModel::~CIGrModel() {
    for (uint32_t i = m_submodel.Count(); i-- > 0;) {
        GrSubmodel& sub = m_submodel[i];
        if (CIGrMaterial* material = sub.material) {
            sub.material = nullptr;
            material->Release();
        }
        UnbindGeometry(sub, this);
        CheckNotResolving();
        GrDevReleaseObject(sub.occlusion);
        GrDevReleaseObject(sub.mirror);
        sub.occlusion = sub.mirror = nullptr;
    }
    // Off the scene's list before the scene can go.
    m_sceneLink.Unlink();
    if (CIGrScene* scene = m_scene) {
        m_scene = nullptr;
        scene->Release();
    }
    if (CIGrFrustum* frustum = m_frustum) {
        m_frustum = nullptr;
        GrFrustumRelease(frustum);
    }
    if (CIGrCompute* compute = m_compute) {
        m_compute = nullptr;
        compute->Release();
    }
    GrDevUmbraShutdown();
    GrTransRelease();
    for (GrSubmodel& sub : m_submodel)
        GrSubmodelRenderDataFree(sub.renderData);
    m_submodel.Free();
}

// Runs after the destructor, so slot is raw memory by now. While the system runs, the slot stays
// marked as taken and its blob stays intact until the next GrModelProcessPendingFrees; otherwise
// both are given back straight away.
void CIGrModel::operator delete(void* slot) {
    GrModelSystem& s = GrModelState();
    s.pending.Add(slot);
    if (!s.running)
        GrModelProcessPendingFrees();
}

// Finds the chunk by address alone. For slot 3 it steps back 3 * GR_MODEL_SLOT_BYTES to the first
// slot, then by the offset of slots within the chunk. This relies on ChunkAlloc placing the model
// at slots[slot]; a damaged slot number would yield a stray pointer.
GrModelChunk* CIGrModel::Chunk() const {
    const uint8_t* slots = reinterpret_cast<const uint8_t*>(this) - static_cast<size_t>(Slot()) * GR_MODEL_SLOT_BYTES;
    return reinterpret_cast<GrModelChunk*>(const_cast<uint8_t*>(slots) - offsetof(GrModelChunk, slots));
}

GrModelBlob& CIGrModel::Blob() const {
    return Chunk()->blobs[Slot()];
}

GrSubmodel& CIGrModel::Sub(uint32_t index) {
    CheckIndex(this, index);
    return m_submodel[index];
}

//============================================================================
// Creation and lifetime
//============================================================================

CIGrModel* GrModelCreateUnchecked(uint32_t count, CIGrIdObject* const* geometries, CIGrMaterial* const* materials,
                                  uint32_t transformReserve, const uint32_t* enables, const uint8_t (*colours)[4]) {
    uint32_t slot;
    void* where = ChunkAlloc(&slot);
    CIGrModel* model = new (where) CIGrModel(slot, count, geometries, materials, transformReserve, enables, colours);
    // This reference belongs to the caller, who has to release it.
    model->AddRef();
    return model;
}

CIGrModel* GrModelCreate(uint32_t count, CIGrIdObject* const* geometries, CIGrMaterial* const* materials,
                         uint32_t transformReserve, const uint32_t* enables, const uint8_t (*colours)[4]) {
    ASSERTMSG(geometries, "geoset");
    ASSERTMSG(materials, "material");
    GrPerfTaskBegin("GrModelCreate");
    for (uint32_t i = 0; i < count; ++i)
        ASSERTMSG(geometries[i] && materials[i], "result");
    CIGrModel* model = GrModelCreateUnchecked(count, geometries, materials, transformReserve, enables, colours);
    GrPerfTaskEnd();
    return model;
}

void GrModelSystemStart() {
    GrModelState().running = true;
}

// Drains the pending list and then clears the flag. From then on a deleted model gives back its
// slot at once, with no later call to wait for.
void GrModelSystemStop() {
    GrModelProcessPendingFrees();
    GrModelState().running = false;
}

void GrModelFreeBlob(GrModelBlob* blob) {
    if (blob->data) {
        // The instance words are reached through the blob, so they have to be freed while data
        // still exists. The world transforms are freed on their own, with or without data, and
        // clearing the blob at the end makes a second call do nothing.
        const GrModelBlobView v = GrModelGetBlobView(*blob);
        if (v.instance && v.instance->words)
            MemFree(v.instance->words);
        MemFree(blob->data);
    }
    if (blob->worldTransforms)
        GrTransFreeMatrices(blob->worldTransforms);
    *blob = {};
}

void GrModelProcessPendingFrees() {
    GrModelSystem& s = GrModelState();
    for (uint32_t p = 0; p < s.pending.Count(); ++p) {
        const uint8_t* slot = static_cast<const uint8_t*>(s.pending[p]);
        // The chunk is looked up afresh for each slot, since ChunkFree may have moved one: with
        // chunks 0, 1 and 2, freeing chunk 0 puts chunk 2 at index 0.
        uint32_t chunkIndex = 0;
        for (; chunkIndex < s.chunks.Count(); ++chunkIndex) {
            const uint8_t* first = s.chunks[chunkIndex]->slots[0];
            if (slot >= first && slot < first + sizeof(GrModelChunk::slots))
                break;
        }
        ASSERTMSG(chunkIndex < s.chunks.Count(), "IGrModelGetChunkIndex - invalid chunk address.");
        if (chunkIndex >= s.chunks.Count())
            continue;
        GrModelChunk* chunk = s.chunks[chunkIndex];
        const uint32_t index = static_cast<uint32_t>((slot - chunk->slots[0]) / GR_MODEL_SLOT_BYTES);
        // The blob record sits inside the chunk, so it must be emptied before ChunkFree can
        // release that memory. A chunk that still holds a model is offered to ChunkAlloc again
        // instead.
        GrModelFreeBlob(&chunk->blobs[index]);
        chunk->freeSet[index / 32] |= 1u << (index % 32);
        chunk->dirtySet[index / 32] &= ~(1u << (index % 32));
        if (ChunkHasModel(chunk))
            s.chunksWithFree[chunkIndex / 32] |= 1u << (chunkIndex % 32);
        else
            ChunkFree(chunkIndex);
    }
    s.pending.SetCount(0);
}

uint32_t GrModelGetChunkCount() {
    return GrModelState().chunks.Count();
}

uint32_t GrModelGetSubmodelCount(const CIGrModel* model) {
    return GrModelChecked(model)->m_submodel.Count();
}

CIGrModel* GrModelLookUp(uint32_t modelId) {
    return static_cast<CIGrModel*>(GrIdLookup(DDI_ID_MODEL, modelId));
}

uintptr_t GrModelGetTagById(uint32_t modelId) {
    return GrModelLookUp(modelId)->m_tag;
}

uint32_t GrModelAreMaterialsReady(const CIGrModel* model) {
    GrModelChecked(model);
    for (const GrSubmodel& sub : model->m_submodel) {
        if (!GrMaterialIsLoaded(sub.material))
            return 0;
    }
    return 1;
}

void GrModelGetDebugToken(const CIGrModel* model, wchar* out, uint32_t capacity) {
    GrModelChecked(model);
    const uintptr_t tag = model->m_tag;
    // The token type says how to read the tag: 0 for none, 1 for four characters with the first in
    // the highest byte, 2 for a number, 3 for the address of a string, which must stay alive as
    // long as the tag. Type 1 with 0x41424344 gives the letters A, B, C and D.
    switch (model->TokenType()) {
        case 0:
            if (capacity)
                out[0] = 0;
            break;
        case 1:
            if (capacity < 5)
                break;
            for (uint32_t i = 0; i < 4; ++i)
                out[i] = static_cast<wchar>((tag >> (24 - 8 * i)) & 0xFF);
            out[4] = 0;
            break;
        case 2:
            StrPrintf(out, capacity, u"0x%x", static_cast<uint32_t>(tag));
            break;
        case 3:
            StrPrintf(out, capacity, u"\"%s\"", reinterpret_cast<const wchar*>(tag));
            break;
        default:
            FATAL("No valid case for switch variable 'm_debugTokenType'");
    }
}

//============================================================================
// Materials, constants and drawing state
//============================================================================

void GrModelSetSubmodelMaterial(CIGrModel* model, uint32_t index, CIGrMaterial* material) {
    GrModelChecked(model);
    ASSERTMSG(material, "materialPtr");
    GrSubmodel& sub = model->Sub(index);
    // AddRef comes before Release, so setting the material that is already in place cannot drop
    // its last reference.
    material->AddRef();
    sub.material->Release();
    sub.material = material;
    ResolveMaterial(sub);
    CheckNotResolving();
    SetObjectProperties(sub);
    GrIdRelease(DDI_ID_MODEL, model->GetId());
}

void GrModelSetMaterial(CIGrModel* model, CIGrMaterial* material) {
    for (uint32_t i = GrModelChecked(model)->SubmodelCount(); i-- > 0;)
        GrModelSetSubmodelMaterial(model, i, material);
}

void GrModelSetSubmodelConstant(CIGrModel* model, uint32_t index, uint32_t id, const float value[4]) {
    GrSubmodelRenderDataSetConstant(GrModelChecked(model)->Sub(index).renderData, id, value);
}

void GrModelSetConstant(CIGrModel* model, uint32_t id, const float value[4]) {
    for (uint32_t i = GrModelChecked(model)->SubmodelCount(); i-- > 0;)
        GrSubmodelRenderDataSetConstant(model->m_submodel[i].renderData, id, value);
}

void GrModelSetShaderParam(CIGrModel* model, const float value[4]) {
    GrModelSetConstant(model, GR_CONST_SHADER_PARAM, value);
}

void GrModelSetSubmodelShaderKey(CIGrModel* model, uint32_t index, uint32_t low, uint32_t high) {
    GrSubmodel& sub = GrModelChecked(model)->Sub(index);
    GrSubmodelRenderDataSetShaderKey(sub.renderData, low, high);
}

void GrModelSetShaderKey(CIGrModel* model, uint32_t low, uint32_t high) {
    for (uint32_t i = GrModelChecked(model)->SubmodelCount(); i-- > 0;)
        GrSubmodelRenderDataSetShaderKey(model->m_submodel[i].renderData, low, high);
}

namespace {

void SetTextureTransform(GrSubmodel& sub, uint32_t texInputIndex, const float rows[8]) {
    ASSERTMSG(texInputIndex < GR_MODEL_MAX_TEXTURE_TRANSFORMS, "texInputIndex < GR_MODEL_MAX_TEXTURE_TRANSFORMS");
    // Repeats the test so that the constant table is not read past its end if the assert does not
    // stop the program.
    if (texInputIndex >= GR_MODEL_MAX_TEXTURE_TRANSFORMS)
        return;
    GrSubmodelRenderDataSetConstant(sub.renderData, GR_TEXTURE_TRANSFORM_CONSTS[texInputIndex][0], rows);
    GrSubmodelRenderDataSetConstant(sub.renderData, GR_TEXTURE_TRANSFORM_CONSTS[texInputIndex][1], rows + 4);
    // The count is the highest index used plus one and does not shrink here: index 2 gives 3, and
    // index 0 after that leaves it at 3.
    if (GrSubmodelRenderDataGetTextureTransformCount(sub.renderData) < texInputIndex + 1)
        GrSubmodelRenderDataSetTextureTransformCount(sub.renderData, texInputIndex + 1);
}

}  // namespace

void GrModelSetSubmodelTextureTransform(CIGrModel* model, uint32_t index, uint32_t texInputIndex,
                                        const float rows[8]) {
    SetTextureTransform(GrModelChecked(model)->Sub(index), texInputIndex, rows);
}

void GrModelSetTextureTransform(CIGrModel* model, uint32_t texInputIndex, const float rows[8]) {
    for (GrSubmodel& sub : GrModelChecked(model)->m_submodel)
        SetTextureTransform(sub, texInputIndex, rows);
}

// Resets the count alone; the row constants already in the render data are not touched.
void GrModelClearTextureTransforms(CIGrModel* model) {
    for (GrSubmodel& sub : GrModelChecked(model)->m_submodel)
        GrSubmodelRenderDataSetTextureTransformCount(sub.renderData, 0);
}

void GrModelSetStereoDepth(CIGrModel* model, float depth) {
    // A depth of 0 stands for the default of 36, and the value travels in the fourth component.
    const float value[4] = {0, 0, 0, depth != 0 ? depth : 36.0f};
    for (uint32_t i = GrModelChecked(model)->SubmodelCount(); i-- > 0;) {
        GrSubmodelRenderData* r = model->m_submodel[i].renderData;
        GrSubmodelRenderDataSetRenderFlags(r, GrSubmodelRenderDataGetRenderFlags(r) | GR_RENDER_FLAG_STEREO_DEPTH);
        GrSubmodelRenderDataSetConstant(r, GR_CONST_STEREO_DEPTH, value);
    }
}

// Swaps the fourth colour byte and keeps the other three. The cast keeps the low 8 bits, so 255
// stays 255 but 256 becomes 0. A later GrModelSetColor replaces this byte as well.
void GrModelSetOpacity(CIGrModel* model, uint32_t opacity) {
    for (uint32_t i = GrModelChecked(model)->SubmodelCount(); i-- > 0;) {
        GrSubmodelRenderData* r = model->m_submodel[i].renderData;
        uint8_t colour[4];
        GrSubmodelRenderDataGetColour(r, colour);
        colour[3] = static_cast<uint8_t>(opacity);
        GrSubmodelRenderDataSetColour(r, colour);
    }
}

void GrModelSetColor(CIGrModel* model, const uint8_t colour[4]) {
    for (uint32_t i = GrModelChecked(model)->SubmodelCount(); i-- > 0;)
        GrSubmodelRenderDataSetColour(model->m_submodel[i].renderData, colour);
}

// Writes sortValue, which is separate from the sort order that ResolveMaterial copies into the
// render data, so a material change leaves it alone.
void GrModelSetSortOrder(CIGrModel* model, uint32_t value) {
    for (uint32_t i = GrModelChecked(model)->SubmodelCount(); i-- > 0;)
        model->m_submodel[i].sortValue = value;
}

void GrModelSetSubmodelSortOrder(CIGrModel* model, uint32_t index, uint32_t value) {
    GrModelChecked(model)->Sub(index).sortValue = value;
}

// Bit 0 decides whether a submodel has a mirror object: clearing it releases the mirror, and
// setting it creates one unless it is already there. The info bits outside the pass mask are kept.
void GrModelSetPassFlags(CIGrModel* model, uint32_t bits) {
    GrModelChecked(model);
    ASSERTMSG(!(bits & ~GrSubmodel::PASS_FLAG_MASK), "!(bits & ~GrSubmodel::PASS_FLAG_MASK)");
    for (GrSubmodel& sub : model->m_submodel) {
        sub.info = (sub.info & ~GrSubmodel::PASS_FLAG_MASK) | (bits & GrSubmodel::PASS_FLAG_MASK);
        if (!(sub.info & 1)) {
            GrDevReleaseObject(sub.mirror);
            sub.mirror = nullptr;
            continue;
        }
        if (sub.mirror)
            continue;
        const GrOcclusionObject* source = sub.occlusion;
        GrOcclusionObject* mirror =
            GrDevCreateObject(GrDevUmbraGetObbModel(), reinterpret_cast<uintptr_t>(&sub), OCCLUSION_SETTING_MIRROR);
        GrDevSetObjectProperty(mirror, GR_OCCLUSION_PROP_8, GrDevGetObjectProperty(source, GR_OCCLUSION_PROP_8));
        GrDevSetObjectProperty(mirror, GR_OCCLUSION_PROP_7, GrDevGetObjectProperty(source, GR_OCCLUSION_PROP_7));
        GrDevSetObjectCell(mirror, source->cell);
        std::memcpy(mirror->objectToCell, source->objectToCell, sizeof(mirror->objectToCell));
        // Reflects the box across z = 0, taking it to span from z to z + objectToCell[2][2]. With
        // z = -10 and a height of 4 it spans -10 to -6, and the mirror starts at -(-10 + 4) = 6
        // and ends at 10. The mirror is switched on when z is below 0.
        const float z = source->objectToCell[2][3];
        mirror->objectToCell[2][3] = -(z + source->objectToCell[2][2]);
        GrDevSetObjectProperty(mirror, GR_OCCLUSION_PROP_ENABLED, z < 0);
        sub.mirror = mirror;
    }
}

// Callers pass the light bits unshifted. Bits that land outside the field trip the assert and are
// masked off, so the neighbouring info bits keep their values.
void GrModelSetLightFlags(CIGrModel* model, uint32_t bits) {
    GrModelChecked(model);
    const uint32_t shifted = bits << GrSubmodel::LIGHT_FLAG_SHIFT;
    ASSERTMSG(!(shifted & ~GrSubmodel::LIGHT_FLAG_MASK), "!(bits & ~GrSubmodel::LIGHT_FLAG_MASK)");
    for (GrSubmodel& sub : model->m_submodel)
        sub.info = (sub.info & ~GrSubmodel::LIGHT_FLAG_MASK) | (shifted & GrSubmodel::LIGHT_FLAG_MASK);
}

namespace {

// The new flags are (old & keep) | add. With old flags of 0x6 and bits of 0x3, the three wrappers
// below give 0x3 for set, 0x4 for clear and 0x7 for add.
void ChangeRenderFlags(CIGrModel* model, uint32_t keep, uint32_t add) {
    for (GrSubmodel& sub : GrModelChecked(model)->m_submodel)
        GrSubmodelRenderDataSetRenderFlags(sub.renderData,
                                           (GrSubmodelRenderDataGetRenderFlags(sub.renderData) & keep) | add);
}

}  // namespace

void GrModelSetRenderFlags(CIGrModel* model, uint32_t flags) {
    ChangeRenderFlags(model, 0, flags);
}

void GrModelClearRenderFlags(CIGrModel* model, uint32_t bits) {
    ChangeRenderFlags(model, ~bits, 0);
}

void GrModelAddRenderFlags(CIGrModel* model, uint32_t bits) {
    ChangeRenderFlags(model, ~0u, bits);
}

void GrModelEnableSubmodel(CIGrModel* model, uint32_t index, uint32_t enable) {
    GrSubmodel& sub = GrModelChecked(model)->Sub(index);
    const uint32_t info = enable ? sub.info | GrSubmodel::ENABLE : sub.info & ~GrSubmodel::ENABLE;
    // An unchanged bit ends the call here, which spares the refresh and the calls on the occlusion
    // objects.
    if (info == sub.info)
        return;
    sub.info = info;
    GrSubmodelRenderDataRefresh(sub.renderData);
    EachObject(sub, [&](GrOcclusionObject* object) { GrDevSetObjectEnabled(object, enable ? 1 : 0); });
}

void GrModelEnable(CIGrModel* model, uint32_t enable) {
    for (uint32_t i = GrModelChecked(model)->SubmodelCount(); i-- > 0;)
        GrModelEnableSubmodel(model, i, enable);
}

void GrModelSetKind(CIGrModel* model, uint32_t kind) {
    GrModelChecked(model);
    // The kind takes the 13 bits from 16 to 28, so kind 4 is stored as 0x40000. The slot number
    // below and the token type above must survive, as Chunk() finds its chunk from the slot.
    model->m_flags = (model->m_flags & ~(0x1FFFu << 16)) | ((kind & 0x1FFF) << 16);
    if (kind == 1 || kind == 4) {
        for (GrSubmodel& sub : model->m_submodel)
            EachObject(sub, [](GrOcclusionObject* object) { GrDevSetObjectProperty(object, GR_OCCLUSION_PROP_8, 0); });
    }
}

void GrModelSetTag(CIGrModel* model, uintptr_t tag, uint32_t tokenType) {
    GrModelChecked(model);
    model->m_tag = tag;
    // Keeps the low 29 bits, which hold the slot and kind, and puts the token type in the top
    // three for GrModelGetDebugToken.
    model->m_flags = (model->m_flags & 0x1FFFFFFFu) | ((tokenType & 7) << 29);
}

void GrModelSetCurrentFrustum(CIGrModel* model) {
    GrModelChecked(model);
    CIGrFrustum* frustum = GrTransGetCurrentFrustum();
    // The new frustum is referenced before the old one is released, so setting the same one again
    // cannot free it.
    frustum->AddRef();
    if (CIGrFrustum* old = model->m_frustum)
        GrFrustumRelease(old);
    model->m_frustum = frustum;
}

void GrModelSetCurrentFrustumAll(CIGrModel* const* models, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        GrModelSetCurrentFrustum(models[i]);
}

void GrModelSetDrawBits(CIGrModel* model, uint32_t bits) {
    for (GrSubmodel& sub : GrModelChecked(model)->m_submodel)
        sub.drawBits = bits;
}

void GrModelAddDrawBits(CIGrModel* model, uint32_t bits) {
    for (GrSubmodel& sub : GrModelChecked(model)->m_submodel)
        sub.drawBits |= bits;
}

void GrModelAddSubmodelDrawBits(CIGrModel* model, uint32_t index, uint32_t bits) {
    GrModelChecked(model)->Sub(index).drawBits |= bits;
}

void GrModelClearDrawBits(CIGrModel* model, uint32_t bits) {
    for (GrSubmodel& sub : GrModelChecked(model)->m_submodel)
        sub.drawBits &= ~bits;
}

void GrModelClearSubmodelDrawBits(CIGrModel* model, uint32_t index, uint32_t bits) {
    GrModelChecked(model)->Sub(index).drawBits &= ~bits;
}

// Returns the low 8 bits; higher ones that the setters stored are cut off.
uint32_t GrModelGetSubmodelDrawBits(CIGrModel* model, uint32_t index) {
    return GrModelChecked(model)->Sub(index).drawBits & 0xFF;
}

//============================================================================
// Scene, compute and geometry
//============================================================================

void GrModelSetScene(CIGrModel* model, CIGrScene* scene) {
    GrModelChecked(model);
    if (model->m_scene == scene)
        return;
    if (scene)
        scene->AddRef();
    if (CIGrScene* old = model->m_scene)
        old->Release();
    model->m_scene = scene;
    CheckNotResolving();
    if (scene) {
        GrSceneAddModel(scene, model);
        for (GrSubmodel& sub : model->m_submodel) {
            // A radius of 0 means there is no bound to look up a cell with, so the submodel is
            // passed over here.
            if (sub.worldBound.m_sphereRadius == 0)
                continue;
            const GrOcclusionCell* cell = GrSceneGetCellForBox(scene, &sub.worldBound);
            EachObject(sub, [&](GrOcclusionObject* object) { GrDevSetObjectCell(object, cell); });
        }
    } else {
        model->m_sceneLink.Unlink();
        for (GrSubmodel& sub : model->m_submodel)
            EachObject(sub, [](GrOcclusionObject* object) { GrDevSetObjectCell(object, nullptr); });
    }
    // The attached compute follows the model, also when scene is null. GrModelAttachCompute covers
    // the opposite order, where the model has its scene first.
    if (model->m_compute)
        GrComputeSetScene(model->m_compute, scene);
}

void GrModelAttachCompute(CIGrModel* model, CIGrCompute* compute) {
    GrModelChecked(model);
    if (compute)
        compute->AddRef();
    if (CIGrCompute* old = model->m_compute)
        old->Release();
    model->m_compute = compute;
    if (compute && model->m_scene)
        GrComputeSetScene(compute, model->m_scene);
}

// Adds a reference for the caller, who has to release it; a null result carries none.
CIGrCompute* GrModelGetCompute(CIGrModel* model) {
    CIGrCompute* compute = GrModelChecked(model)->m_compute;
    if (compute)
        compute->AddRef();
    return compute;
}

// Returns 0 and leaves min and max unwritten when no compute is attached.
uint32_t GrModelGetComputeBox(CIGrModel* model, Vec3* min, Vec3* max) {
    if (!GrModelChecked(model)->m_compute)
        return 0;
    GrComputeGetBox(model->m_compute, min, max);
    return 1;
}

void GrModelSetComputeBox(CIGrModel* model, const Vec3& min, const Vec3& max) {
    if (GrModelChecked(model)->m_compute)
        GrComputeSetBox(model->m_compute, min, max);
}

void GrModelSetSubmodelGeometry(CIGrModel* model, uint32_t index, CIGrIdObject* geometry) {
    GrModelChecked(model);
    ASSERTMSG(geometry, "geometryPtr");
    GrSubmodel& sub = model->Sub(index);
    // Holds the geometry across the swap. If it is already bound here, UnbindGeometry may drop the
    // last other reference, and BindGeometry would then work on a freed object.
    geometry->AddRef();
    UnbindGeometry(sub, model);
    BindGeometry(sub, geometry);
    geometry->Release();
    // Passes on the instance count the blob already has, so a change of geometry does not reset it
    // to the 0 that the constructor starts with.
    GrModelRebuildBlob(model, model->Blob().counts.instanceCount);
    GrIdRelease(DDI_ID_MODEL, model->GetId());
}

void GrModelSetGeometries(CIGrModel* model, uint32_t count, CIGrIdObject* const* geometries) {
    GrModelChecked(model);
    ASSERTMSG(count, "count");
    ASSERTMSG(geometries, "geoset");
    ASSERTMSG(count <= model->m_submodel.Count(), "count <= m_submodel.Count()");
    // Submodels from count onwards keep their geometry. The second bound holds the loop inside the
    // array even if the assert lets a larger count through.
    for (uint32_t i = 0; i < count && i < model->m_submodel.Count(); ++i) {
        GrSubmodel& sub = model->m_submodel[i];
        geometries[i]->AddRef();
        UnbindGeometry(sub, model);
        BindGeometry(sub, geometries[i]);
        geometries[i]->Release();
    }
    // One rebuild after the loop serves the whole batch, where calling GrModelSetSubmodelGeometry
    // for each index would rebuild the blob each time.
    GrModelRebuildBlob(model, model->Blob().counts.instanceCount);
    GrIdRelease(DDI_ID_MODEL, model->GetId());
}
