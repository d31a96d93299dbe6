// The geometry of a model: the permutation's material list, the submodels
// of the drawn meshes and their levels of detail, and the graphics model
// that draws them.

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelAnimProperties.h"
#include "Engine/Model/ModelCloth.h"
#include "Engine/Model/ModelEffectClouds.h"
#include "Engine/Model/ModelEffectLightning.h"
#include "Engine/Model/ModelEffectStreaks.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelGraphics.h"
#include "Services/File3/FileArchive.h"
#include "Services/FileUtil/FileTable.h"
#include "Services/Packfile/PackChunkData.h"
#include "Services/Token/Token.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace NModel {

namespace {

// A mesh whose material index has this value is left out when the graphics model is built, as is
// one whose index lies beyond the permutation's materials.
constexpr uint32_t NO_MATERIAL = 0xFFFFFFFFu;
// A material constant record: its id and four floats.

float ClampDistance(float value) {
    // Applied to distances read from files before they are stored, so -5 becomes 0 and anything
    // above the maximum becomes the maximum.
    return value < 0.0f ? 0.0f : (value > MODEL_LOD_DISTANCE_MAX ? MODEL_LOD_DISTANCE_MAX : value);
}

// The submodel flags a material record asks for.
uint32_t MaterialSubmodelFlags(const ModelMaterialData* record) {
    if (!record)
        return 0;
    const uint32_t flags = record->materialFlags;
    // Bit 12 decides the whole result by itself, and bit 10 then adds the lowest bit: 0x1400 gives
    // 7 and 0x1000 gives 6. Without bit 12, bit 10 asks for snapping and the below-LOD2 bit is
    // passed through at its own position.
    if (flags & (1u << 12))
        return (flags & (1u << 10)) ? 7u : 6u;
    return ((flags & (1u << 10)) ? SUBMODEL_FLAG_SNAP : 0u) | (flags & SUBMODEL_FLAG_BELOW_LOD2);
}

// Accepts null, so callers can hand over level-of-detail slots that were never filled.
void ReleaseGeoset(CIGrGeoset* geoset) {
    if (geoset)
        geoset->Release();
}

}  // namespace

// Finds the material list for m_permutation. The results are 0 and null when there is no geometry
// data or no permutation; otherwise some permutation is always chosen, the first one if the wanted
// token is missing. The returned list belongs to the model file.
void CModel::SelectPermutation(uint32_t* outCount, const ModelMaterialData* const** outMaterials) const {
    *outCount = 0;
    *outMaterials = nullptr;
    const CModelFile* file = GetGeometryFile();
    const ModelFileData* data = file ? file->m_data : nullptr;
    if (!data || !data->permutations.count)
        return;
    const ModelPermutationData* chosen = nullptr;
    uint64_t wanted = m_permutation;
    // All bits set asks for the first permutation, whatever its token is, and so never logs an
    // error.
    if (wanted == ~0ull)
        wanted = data->permutations.data[0].token;
    for (uint32_t i = 0; i < data->permutations.count; ++i) {
        const ModelPermutationData& p = data->permutations.data[i];
        if (p.token == wanted) {
            chosen = &p;
            break;
        }
        // The records are expected in ascending token order, so once one is greater than the
        // wanted token the rest need no look.
        if (ModelAnimTokenLess(wanted, p.token))
            break;
    }
    if (!chosen) {
        // Replaced geometry and quiet requests take the fallback without a message. A zero token
        // is reported as "(null)".
        if (!(m_flags & (MODEL_FLAG_REPLACED_GEOMETRY | MODEL_FLAG_QUIET_PERMUTATION))) {
            char text[16] = "(null)";
            if (m_permutation)
                TokenToString(m_permutation, text, sizeof(text));
            ModelLog(this, LOG_ERROR, "Permutation '%s' not found, auto selecting permutation", text);
        }
        chosen = &data->permutations.data[0];
    }
    *outCount = chosen->materials.count;
    *outMaterials = chosen->materials.data;
}

// Stores the token for SelectPermutation to read at the next build. When the files are already
// there the load is finalized again at once; otherwise the new token is simply in place for when
// they arrive. Setting the current token again returns early and leaves the quiet flag as it was.
void CModel::SetPermutation(uint64_t token, bool wait, bool quiet) {
    if (token == m_permutation)
        return;
    m_permutation = token;
    if (quiet)
        m_flags |= MODEL_FLAG_QUIET_PERMUTATION;
    else
        m_flags &= ~MODEL_FLAG_QUIET_PERMUTATION;
    if (m_animationBanks && FilesReady()) {
        SetLoadFinalized(false);
        FinalizeLoad(wait);
    }
}

// Queues new geometry without touching what is drawn now: the files go into m_geomFilesDeferred,
// and SwapDeferredGeometry puts them in place of the old ones later. An earlier request that was
// not swapped in yet is released first. Set the permutation before this call, because it is part
// of the merged file's name.
void CModel::SetGeometry(uint32_t fileCount, const wchar* const* paths, uint32_t blitCount, const uint64_t* blitIds,
                         CIGrTexture* const* blitTextures) {
    ASSERTMSG(blitCount <= m_blitTextures.Count(), "blitSourceCount <= m_blitTextures.Count()");
    for (uint32_t i = m_geomFilesDeferred.Count(); i-- > 0;)
        m_geomFilesDeferred[i]->Release();
    // The references were dropped above, so only the entries are left to clear.
    m_geomFilesDeferred.SetCount(0);
    m_flags |= MODEL_FLAG_REPLACED_GEOMETRY;
    CModelFileManager* manager = ModelFileManagerGet();
    // A merged file of these parts may exist already.
    TFArray<const wchar*> keys;
    for (uint32_t i = 0; i < fileCount; ++i)
        keys.Add(FileTableResolvePath(paths[i]));
    TFArray<wchar> name;
    ModelFileMergedName(fileCount, keys.Ptr(), m_permutation, &name);
    CModelFile* merged = nullptr;
    // A single file needs no merge and so no lookup. A model with morph weights looks for an
    // existing merged file only if it merges asynchronously.
    if (fileCount > 1 && ((m_flags & MODEL_FLAG_ASYNC_MERGE) || !m_morphWeights.Count()))
        merged = manager->Find(name.Ptr());
    if (merged) {
        // The list owns one reference per entry, for a found file and an opened one alike.
        merged->AddRef();
        m_geomFilesDeferred.Add(merged);
    } else {
        for (uint32_t i = 0; i < fileCount; ++i) {
            CModelFile* file = manager->Open(paths[i], true, m_memCategory, m_memArena);
            ASSERTMSG(file, "file");
            file->AddRef();
            m_geomFilesDeferred.Add(file);
        }
    }
    SetLoadFinalized(false);
    if (!manager->IsWaiting(this))
        manager->AddWaitingModel(this);
    // Textures still pending from an earlier call would otherwise be overwritten below without
    // being released.
    ReleasePendingBlits();
    for (uint32_t i = 0; i < blitCount; ++i) {
        ASSERTMSG(blitIds[i], "currBlitId");
        ModelBlitTexture* record = nullptr;
        for (ModelBlitTexture& blit : m_blitTextures)
            if (blit.id == blitIds[i]) {
                record = &blit;
                break;
            }
        ASSERTMSG(record, "blitIdIsUsed");
        if (!record)
            continue;
        // The record keeps the texture until FinishBlits or ReleasePendingBlits gives this
        // reference back.
        ModelGraphics()->AddRefTexture(blitTextures[i]);
        record->pending = blitTextures[i];
    }
    // The global flags count as the model's own here, without changing them.
    const uint32_t global = ModelGetGlobalFlags();
    if ((m_flags & MODEL_FLAG_LOAD_NOW) || (global & MODEL_LOAD_NOW))
        LoadNow();
    else if ((m_flags & MODEL_FLAG_REQUEST_FILES) || (global & MODEL_LOAD_REQUEST))
        RequestFiles();
}

// Drops the waiting source textures without copying them, for when newer geometry makes them
// obsolete.
void CModel::ReleasePendingBlits() {
    for (ModelBlitTexture& blit : m_blitTextures) {
        ModelGraphics()->ReleaseTexture(blit.pending);
        blit.pending = nullptr;
    }
}

// Copies each waiting source texture into its blit target and gives up the source. This is a
// single attempt: if either texture is not loaded the copy is skipped, yet the target is still
// marked ready and the source released.
void CModel::FinishBlits() {
    IModelGraphics* graphics = ModelGraphics();
    for (ModelBlitTexture& blit : m_blitTextures) {
        if (!blit.pending)
            continue;
        if (graphics->IsTextureLoaded(blit.pending) && graphics->IsTextureLoaded(blit.texture))
            graphics->CopyTexture(blit.texture, blit.pending);
        graphics->SetTextureReady(blit.texture);
        graphics->ReleaseTexture(blit.pending);
        blit.pending = nullptr;
    }
}

// Reduces the deferred files, or the current ones if none are deferred, to a single file. Returns
// false only when that file is not ready and the caller does not want to wait; the model is then
// in the manager's waiting list. With several files m_animationBanks must be set, as its bank file
// is handed to the merge.
bool CModel::MergeGeometryFiles(bool wait) {
    TFArray<CModelFile*>& files = m_geomFilesDeferred.Count() ? m_geomFilesDeferred : m_geomFiles;
    if (files.Count() > 1) {
        // Morph weights stay weights: a baked merge would be shared by
        // every model of the same parts whatever their weights.
        CModelFile* merged = ModelFileManagerGet()->CreateMerged(
            m_animationBanks->bankModelFile, files.Count(), files.Ptr(), m_morphWeights.Count(), m_morphWeights.Ptr(),
            0, !(m_flags & MODEL_FLAG_ASYNC_MERGE), m_permutation, m_memCategory, m_memArena);
        // The parts are released once the merge has been created, and the list then holds the
        // merged file alone. No AddRef follows, so the reference that came from CreateMerged
        // becomes the list's own.
        for (uint32_t i = files.Count(); i-- > 0;)
            files[i]->Release();
        files.SetCount(0);
        files.Add(merged);
    }
    if (files.Count() != 1 || files[0]->IsReady())
        return true;
    if (!wait) {
        // Tried again by the manager once the merge is done.
        CModelFileManager* manager = ModelFileManagerGet();
        if (!manager->IsWaiting(this))
            manager->AddWaitingModel(this);
        return false;
    }
    files[0]->Update(true);
    return true;
}

// Makes the deferred file the current one. MergeGeometryFiles has to run first, because exactly
// one file may be left here. With nothing deferred the current geometry and graphics stay as they
// are.
void CModel::SwapDeferredGeometry() {
    if (!m_geomFilesDeferred.Count())
        return;
    ASSERTMSG(m_geomFilesDeferred.Count() == 1, "m_geomFilesDeferred.Count() == 1");
    for (uint32_t i = m_geomFiles.Count(); i-- > 0;)
        m_geomFiles[i]->Release();
    m_geomFiles.SetCount(0);
    // The submodel records point at materials inside the old file's data, so they are cleared
    // along with the graphics model.
    ReleaseGraphics();
    ResetLodDistances();
    m_geomFiles.Add(m_geomFilesDeferred[0]);
    // The reference moved to m_geomFiles with the pointer, so the entry is dropped without a
    // Release.
    m_geomFilesDeferred.SetCount(0);
}

// Takes the switch distances from the geometry file and the animation bank's file, the larger
// value winning. Distances no longer marked as default are left alone, so a value set elsewhere is
// not overwritten.
void CModel::ReadLodDistances() {
    ASSERTMSG(m_geomFiles.Count() == 1, "m_geomFiles.Count() == 1");
    const ModelFileData* data = m_geomFiles[0]->m_data;
    if (!data)
        return;
    float nearValue = data->lodOverride[0];
    float farValue = data->lodOverride[1];
    const CModelFile* bank = m_animationBanks ? m_animationBanks->bankModelFile : nullptr;
    if (const ModelFileData* bankData = bank ? bank->m_data : nullptr) {
        // A bank value counts only above 1 and when it is at least the geometry's own. With 500 in
        // the geometry, a bank value of 800 gives 800, while 300 leaves 500.
        if (bankData->lodOverride[0] > 1.0f && bankData->lodOverride[0] >= nearValue)
            nearValue = bankData->lodOverride[0];
        if (bankData->lodOverride[1] > 1.0f && bankData->lodOverride[1] >= farValue)
            farValue = bankData->lodOverride[1];
    }
    m_lodNearOverride = nearValue;
    m_lodFarOverride = farValue;
    // Zero means the files name no distance. Clearing the default mark keeps the replacement
    // values below from taking over.
    if (nearValue != 0.0f && m_lodNearDefault) {
        m_lodNear = ClampDistance(nearValue);
        m_lodNearDefault = false;
    }
    if (farValue != 0.0f && m_lodFarDefault) {
        m_lodFar = ClampDistance(farValue);
        m_lodFarDefault = false;
    }
    // Files with this flag get the replacement distances, but only where neither file set one and
    // the default still stands.
    if (m_geomFiles[0]->GetFlags() & 0x2) {
        if (m_lodNearDefault) {
            m_lodNear = MODEL_LOD_NEAR_REPLACED;
            m_lodNearDefault = false;
        }
        if (m_lodFarDefault) {
            m_lodFar = MODEL_LOD_FAR_REPLACED;
            m_lodFarDefault = false;
        }
    }
}

// Rebuilds the property list from the skeleton's file, the geometry file and the bank's file, in
// that order. Without a skeleton or with unmerged geometry the list stays empty.
void CModel::ReadFileProperties() {
    m_properties.SetCount(0);
    if (!m_skeleton || m_geomFiles.Count() != 1)
        return;
    const CModelFile* geometry = m_geomFiles[0];
    if (const CModelFile* skeleton = geometry->GetSkeletonFile())
        ReadAttachments(skeleton->m_propData);
    ReadAttachments(geometry->m_propData);
    ReadAttachments(m_animationBanks->bankModelFile->m_propData);
    // The first bank's typed properties reach the IK once, as a later
    // bank's do when its file loads.
    if (!m_animationBanks->m_propertiesApplied) {
        // Marked on the shared condition of the bank set, so running this again after a geometry
        // change does not apply the same properties twice.
        m_animationBanks->m_propertiesApplied = true;
        ApplyFileAnimProperties(m_animationBanks->bankModelFile->m_propData);
    }
}

// Collects the bone offsets of the geometry file that actually change something. Needs a skeleton
// to resolve the names, and a single geometry file; otherwise the list ends up empty.
void CModel::ReadBoneAdjusts() {
    m_boneAdjusts.SetCount(0);
    if (!m_skeleton || m_geomFiles.Count() != 1 || !m_geomFiles[0]->m_data)
        return;
    const PackArray<ModelBoneOffsetData>& offsets = m_geomFiles[0]->m_data->boneOffsetData;
    for (uint32_t i = 0; i < offsets.count; ++i) {
        ModelBoneOffsetData record;
        // Records in the chunk may lie at any address, so each is copied before its fields are
        // read.
        memcpy(&record, &offsets.data[i], sizeof(record));
        const int32_t bone = GetBoneIndex(record.bone);
        const Vec3 translation = {record.translation[0], record.translation[1], record.translation[2]};
        if (bone < 0) {
            // An attachment point of that name takes the translation as its offset.
            const uint32_t at = FindFixedOffset(record.bone);
            // The returned position may be past the end or belong to another token, so both are
            // checked before writing.
            if (at < m_fixedOffsets.Count() && m_fixedOffsets[at].token == record.bone)
                m_fixedOffsets[at].adjustment = translation;
            continue;
        }
        ModelBoneAdjust adjust = {};
        adjust.word = static_cast<uint32_t>(bone) & BONE_ADJUST_BONE_MASK;
        adjust.position = translation;
        adjust.orientation = {record.rotation[0], record.rotation[1], record.rotation[2], record.rotation[3]};
        memcpy(adjust.matrix.m, record.boneInverseOffset, sizeof(adjust.matrix.m));
        const float lengthSquared =
            translation.x * translation.x + translation.y * translation.y + translation.z * translation.z;
        // The squared length is compared, which saves a root: the limit matches a length of about
        // 0.001, and shorter translations count as none.
        if (lengthSquared > 1.0000001e-6f)
            adjust.word |= BONE_ADJUST_POSITION;
        // A quaternion and its negative are the same rotation, hence the absolute value. The limit
        // of 1 keeps acos in its domain when rounding pushes w slightly above. For w = 0.9999 the
        // angle is about 0.028 radians, over the limit of 0.001.
        const float w = std::fabs(adjust.orientation.w);
        if (2.0f * std::acos(w < 1.0f ? w : 1.0f) > 0.001f)
            adjust.word |= BONE_ADJUST_ORIENTATION;
        if (adjust.word & (BONE_ADJUST_POSITION | BONE_ADJUST_ORIENTATION))
            m_boneAdjusts.Add(adjust);
    }
}

// Binary search, so m_properties must be in ascending key order. Returns null when the key is
// absent; the pointer holds until the list is changed.
const ModelPropertyRecord* CModel::FindProperty(uint64_t key) const {
    const ModelPropertyRecord* begin = m_properties.Ptr();
    const ModelPropertyRecord* end = begin + m_properties.Count();
    const ModelPropertyRecord* at =
        std::lower_bound(begin, end, key, [](const ModelPropertyRecord& r, uint64_t k) { return r.key < k; });
    return at != end && at->key == key ? at : nullptr;
}

// A missing skeleton, a missing key, another type and a stored zero all give false.
bool CModel::GetPropertyBool(uint64_t key) const {
    const ModelPropertyRecord* record = m_skeleton ? FindProperty(key) : nullptr;
    return record && record->type == ANIM_PROP_BOOL && record->val;
}

float CModel::GetPropertyFloat(uint64_t key, float fallback) const {
    const ModelPropertyRecord* record = m_skeleton ? FindProperty(key) : nullptr;
    if (!record || record->type != ANIM_PROP_FLOAT)
        return fallback;
    // The low 32 bits of the stored value are the bit pattern of the float, so 0x3F800000 reads as
    // 1.0. Copying the bytes avoids a numeric conversion.
    const uint32_t bits = static_cast<uint32_t>(record->val);
    float value;
    memcpy(&value, &bits, sizeof(value));
    return value;
}

// Only the low 32 bits count, read as signed: 0xFFFFFFFF gives -1. A property of another type
// gives the fallback and is not converted.
int32_t CModel::GetPropertyInt(uint64_t key, int32_t fallback) const {
    const ModelPropertyRecord* record = m_skeleton ? FindProperty(key) : nullptr;
    return record && record->type == ANIM_PROP_INT ? static_cast<int32_t>(static_cast<uint32_t>(record->val))
                                                   : fallback;
}

// The one typed getter that uses all 64 bits of the stored value.
uint64_t CModel::GetPropertyToken(uint64_t key, uint64_t fallback) const {
    const ModelPropertyRecord* record = m_skeleton ? FindProperty(key) : nullptr;
    return record && record->type == ANIM_PROP_TOKEN64 ? record->val : fallback;
}

// Appends to the list without clearing it first, and adds nothing when there is no skeleton.
void CModel::GetProperties(std::vector<ModelProperty>* out) const {
    ASSERTMSG(out, "props");
    if (!m_skeleton)
        return;
    for (const ModelPropertyRecord& record : m_properties) {
        ModelProperty item = {record.key, record.type, 0, {}};
        if (record.strVal)
            item.text = record.strVal;
        else
            item.value = record.type == ANIM_PROP_TOKEN64 ? record.val : static_cast<uint32_t>(record.val);
        out->push_back(std::move(item));
    }
}

// Drops the graphics model with its effects and submodel records, and may be called when none
// exists. The geometry files stay, so BuildGraphicsModel can start over from them.
void CModel::ReleaseGraphics() {
    if (m_model) {
        // The draw callback points at this model.
        if (m_flags & MODEL_FLAG_COMPUTE) {
            ModelGraphics()->SetDrawCallback(m_model, nullptr, nullptr);
            m_flags &= ~MODEL_FLAG_COMPUTE;
        }
        ModelGraphics()->ReleaseModel(m_model);
        m_model = nullptr;
    }
    ModelMorphsRelease(this);
    ModelClothRelease(this);
    ModelCloudsRelease(this);
    ModelStreaksRelease(this);
    ModelLightningRelease(this);
    m_submodelData.SetCount(0);
    m_submodelBones.SetCount(0);
    m_submodelTextureInputs.SetCount(0);
    m_submodelCount = 0;
    m_effectSubmodelCount = 0;
}

// The category flags are meant to be exclusive. Exactly one of the four gives its own number;
// none, or a combination such as 1 with 4, gives 0.
uint32_t CModel::GetGraphicsKind() const {
    const uint64_t bits = m_flags & (MODEL_FLAG_CATEGORY_1 | MODEL_FLAG_CATEGORY_4 | MODEL_FLAG_CATEGORY_6);
    const bool eleven = (m_flags & MODEL_FLAG_CATEGORY_11) != 0;
    if (!eleven && bits == MODEL_FLAG_CATEGORY_1)
        return 1;
    if (!eleven && bits == MODEL_FLAG_CATEGORY_4)
        return 4;
    if (!eleven && bits == MODEL_FLAG_CATEGORY_6)
        return 6;
    if (eleven && !bits)
        return 11;
    return 0;
}

// Builds the graphics model from the single geometry file in steps: choose the meshes that have a
// material, turn each into one submodel per level of detail, append the effects' submodels, create
// the model and reapply the state kept in this object. The submodel, geometry and material arrays
// are filled in step, since index i must mean the same submodel in each.
void CModel::BuildGraphicsModel() {
    IModelGraphics* graphics = ModelGraphics();
    // A tag of -1 switches tagging off and is kept. Otherwise the tag is the bank file's id, or 0
    // with the path remembered instead when there is no id.
    if (m_fileTag != -1 && m_animationBanks) {
        const wchar* path = m_animationBanks->bankModelFile->GetKey();
        m_fileTag = path ? static_cast<int32_t>(FileConvertPathToId(path, nullptr)) : 0;
        m_fileTagPath = m_fileTag ? nullptr : path;
    }
    ReleaseGraphics();
    ASSERTMSG(m_geomFiles.Count() == 1, "m_geomFiles.Count() == 1");
    CModelFile* file = m_geomFiles[0];
    const ModelFileData* data = file->m_data;
    // The fallback cube has no permutations: its one mesh is drawn with the
    // default-texture material.
    const bool failed = file->CheckLoadStage(LOAD_STAGE_FAILED);
    uint32_t materialCount = 0;
    const ModelMaterialData* const* materials = nullptr;
    SelectPermutation(&materialCount, &materials);

    struct UsedMesh {
        uint32_t index;
        const ModelMaterialData* material;
    };
    TFArray<UsedMesh> used;
    for (uint32_t i = 0; data && i < data->meshes.count; ++i) {
        const ModelMeshData* mesh = ModelPtrAt(data->meshes, i);
        // Takes the first mesh without looking at its material index, because no material list
        // exists to check it against.
        if (failed) {
            used.Add({i, nullptr});
            break;
        }
        if (mesh->materialIndex == NO_MATERIAL || mesh->materialIndex >= materialCount)
            continue;
        const ModelMaterialData* material;
        // The pointer table may be unaligned in the file, so the entry is copied out by bytes.
        memcpy(&material, reinterpret_cast<const uint8_t*>(materials) + sizeof(material) * mesh->materialIndex,
               sizeof(material));
        if (material)
            used.Add({i, material});
    }
    // Nothing to draw: the old graphics model is already released and no new one replaces it.
    if (!used.Count()) {
        m_flags &= ~MODEL_FLAG_COMPUTE;
        return;
    }

    // These flags describe the model built last and are worked out anew. Morphs and properties are
    // marked dirty so that they reach the new graphics model.
    m_flags &= ~(MODEL_FLAG_ALT_GEOSET | MODEL_FLAG_HAS_LOD1 | MODEL_FLAG_HAS_LOD2 | MODEL_FLAG_BONES_PUSHED |
                 MODEL_FLAG_STATIC_POSE | MODEL_FLAG_STATIC_TESTED);
    m_flags |= MODEL_FLAG_MORPHS_DIRTY | MODEL_FLAG_PROPERTIES_DIRTY;
    TFArray<CIGrIdObject*> geometries;
    TFArray<CIGrMaterial*> submodelMaterials;
    TFArray<CIGrMaterial*> meshMaterials;  // one reference each
    bool invalidLod = false;
    for (const UsedMesh& u : used) {
        const ModelMeshData* mesh = ModelPtrAt(data->meshes, u.index);
        CIGrGeoset* lods[2] = {};
        CIGrGeoset* geoset = file->GetGeoset(u.index, m_skeleton, &lods[0], &lods[1]);
        // A mesh without full geometry is skipped, but any level it did return still holds a
        // reference to give back. The error is logged once, after all meshes.
        if (!geoset) {
            ReleaseGeoset(lods[0]);
            ReleaseGeoset(lods[1]);
            invalidLod = true;
            continue;
        }
        // A skinned full-detail mesh draws from its own buffer, which its
        // morph targets change.
        bool skinned = false;
        if (!(mesh->flags & 0x5) && mesh->mesh.data &&
            (ModelGrannyMeshFvf(reinterpret_cast<const Kit::KitMesh*>(mesh->mesh.data), false) & GR_FVF_WEIGHTS)) {
            // The buffer is tied to the index of the next submodel, which is this mesh's level 0
            // because that level is added first below.
            if (CIGrIdObject* buffer = ModelMorphCreateBuffer(this, file, u.index, m_submodelData.Count())) {
                // The buffer takes the place of the shared geoset in the arrays, so the reference
                // to the replaced one is given back here.
                ReleaseGeoset(geoset);
                geoset = reinterpret_cast<CIGrGeoset*>(buffer);
                skinned = true;
                m_flags |= MODEL_FLAG_ALT_GEOSET;
            }
        }
        const uint32_t declared = mesh->lods.count < 2 ? mesh->lods.count : 2;
        // A declared level that did not load is reported but does not stop the mesh from being
        // drawn with what it has.
        if ((declared > 0 && !lods[0]) || (declared > 1 && !lods[1]))
            invalidLod = true;
        ModelSubmodel record = {};
        record.fileTechnique = record.technique = MODEL_TECHNIQUE_FILE;
        record.material = u.material;
        record.meshIndex = static_cast<int32_t>(u.index);
        for (int c = 0; c < 4; ++c)
            record.fileColor[c] = record.color[c] = 1.0f;
        struct Level {
            uint32_t level;
            uint32_t flags;
            CIGrGeoset* geoset;
        } levels[3];
        uint32_t levelCount = 0;
        // A mesh with one of these flags stands for a lower level by itself and gives one
        // submodel. An ordinary mesh gives level 0 plus the levels that loaded: with only lods[1]
        // present the levels are 0 and 2.
        if (mesh->flags & 0x4) {
            levels[levelCount++] = {1, SUBMODEL_FLAG_LEVEL_MESH, geoset};
            m_flags |= MODEL_FLAG_HAS_LOD1;
        } else if (mesh->flags & 0x1) {
            levels[levelCount++] = {2, SUBMODEL_FLAG_LEVEL_MESH, geoset};
            m_flags |= MODEL_FLAG_HAS_LOD2;
        } else {
            levels[levelCount++] = {0, 0, geoset};
            for (uint32_t l = 0; l < 2; ++l)
                if (lods[l])
                    levels[levelCount++] = {l + 1, 0, lods[l]};
        }
        // Level meshes do not use their extra geosets, so these never enter the arrays and have to
        // be released here.
        for (uint32_t l = 0; l < 2; ++l)
            if (lods[l] && (mesh->flags & 0x5))
                ReleaseGeoset(lods[l]);
        CIGrMaterial* material = graphics->BuildMaterial(u.material, m_memCategory + 2, &m_blitTextures);
        if (!material)
            material = graphics->CreateSimpleMaterial();
        // Recorded once per mesh, though all of its levels share the material, so that the release
        // at the end matches the one reference taken.
        meshMaterials.Add(material);
        const uint32_t materialFlags = MaterialSubmodelFlags(u.material);
        // A mesh that names no bone gets -1 in the bone list.
        const int32_t bone = mesh->visBone ? GetBoneIndex(mesh->visBone) : -1;
        for (uint32_t l = 0; l < levelCount; ++l) {
            record.level = levels[l].level;
            // Only the first level can draw from the morph buffer; the lower levels keep their
            // shared geosets.
            record.flags = levels[l].flags | materialFlags | (skinned && !l ? SUBMODEL_FLAG_SKINNED : 0);
            // Has to come before the Add, while the count is still the index this submodel will
            // get.
            RecordSubmodelTextureInputs(m_submodelData.Count(), u.material);
            m_submodelData.Add(record);
            m_submodelBones.Add(bone);
            geometries.Add(reinterpret_cast<CIGrIdObject*>(levels[l].geoset));
            submodelMaterials.Add(material);
        }
    }
    // Effects append their geometries after this point, and the release loop at the end stops at
    // this count, so it covers the mesh geosets alone.
    const uint32_t meshGeometries = geometries.Count();
    const ModelEffectBuildOut effectOut = {&geometries, &submodelMaterials, &meshMaterials};
    // The effects write into the same arrays through effectOut. The fallback cube has no effects.
    m_effectSubmodelCount = failed ? 0
                                   : ModelCloudsBuild(this, data, materialCount, materials, effectOut) +
                                         ModelLightningBuild(this, data, materialCount, materials, effectOut) +
                                         ModelStreaksBuild(this, data, materialCount, materials, effectOut) +
                                         ModelClothBuild(this, data, materialCount, materials, effectOut);
    m_submodelCount = m_submodelData.Count();
    if (m_submodelCount) {
        for (uint32_t i = 0; i < submodelMaterials.Count(); ++i)
            ASSERTMSG(submodelMaterials[i], "grMaterials[iMat]");
        m_model = graphics->CreateModel(m_submodelCount, geometries.Ptr(), submodelMaterials.Ptr(),
                                        m_skeleton ? m_skeleton->BoneCount : 0);
        FinishBlits();
        graphics->SetColor(m_model, m_color);
        graphics->SetKind(m_model, GetGraphicsKind());
        if (m_passFlags || m_lightFlags)
            graphics->SetPassAndLightFlags(m_model, m_passFlags, m_lightFlags);
        // A full replacement makes the separate masks irrelevant. Otherwise bits are cleared
        // before others are added, so adding has the last word.
        if (m_renderFlagsReplaced) {
            graphics->SetRenderFlags(m_model, m_renderFlags);
        } else {
            if (m_renderFlagsCleared)
                graphics->ClearRenderFlags(m_model, m_renderFlagsCleared);
            if (m_renderFlagsAdded)
                graphics->AddRenderFlags(m_model, m_renderFlagsAdded);
        }
        if (m_ownerFlags & MODEL_OWNER_FLAGS_DRAWN)
            graphics->SetDrawBits(m_model, m_ownerFlags & MODEL_OWNER_FLAGS_DRAWN);
        // The animation places lights and winds on their bones.
        if (data && data->lightData)
            BuildLights(data->lightData->effectLights.count, data->lightData->effectLights.data);
        if (data && data->windData)
            BuildWinds(data->windData->effectWind.count, data->windData->effectWind.data);
        // Needs m_model and m_submodelCount, both set above.
        ApplyMeshConstants();
        SetupTextureAnimations();
        if (m_fileTag && m_fileTag != -1)
            graphics->SetTag(m_model, static_cast<uint32_t>(m_fileTag), 2);
        else if (m_fileTagPath)
            graphics->SetTag(m_model, reinterpret_cast<uintptr_t>(m_fileTagPath), 3);
        if (m_scene)
            graphics->SetScene(m_model, m_scene);
        // A new graphics model draws the instances the old one drew.
        PushInstances();
        ModelMorphsApply(this, true);
        if (GetPropertyBool(MODEL_PROPERTY_KEEP_LOD))
            m_flags |= MODEL_FLAG_KEEP_LOD;
    }
    if (invalidLod)
        ModelLog(this, LOG_ERROR, "Model 0x%x has invalid lod data", static_cast<uint32_t>(m_fileTag));
    // The graphics model holds its own references now.
    for (uint32_t i = 0; i < meshGeometries; ++i)
        ReleaseGeoset(reinterpret_cast<CIGrGeoset*>(geometries[i]));
    for (CIGrMaterial* material : meshMaterials)
        graphics->ReleaseMaterial(material);
}

// Notes which texture animation drives which transform slot of a submodel. Textures that share
// both the animation id and the slot give one entry; the same slot with another id gives a second
// one. A null material adds nothing.
void CModel::RecordSubmodelTextureInputs(uint32_t submodel, const ModelMaterialData* material) {
    for (uint32_t j = 0; material && j < material->textures.count; ++j) {
        ModelTextureData texture;
        memcpy(&texture, &material->textures.data[j], sizeof(texture));
        // The slot must be below the limit, so such a texture is logged and gets no entry while
        // the others go on.
        if (texture.uvPSInputIndex >= GR_MODEL_MAX_TEXTURE_TRANSFORMS) {
            ModelLog(this, LOG_ERROR, "Texture %u of submodel %u uses texture transform %u, outside the %u slots", j,
                     submodel, static_cast<uint32_t>(texture.uvPSInputIndex), GR_MODEL_MAX_TEXTURE_TRANSFORMS);
            continue;
        }
        bool seen = false;
        for (const ModelSubmodelTextureInput& input : m_submodelTextureInputs)
            seen = seen || (input.submodel == submodel && input.uvAnimId == texture.uvAnimId &&
                            input.uvPSInputIndex == texture.uvPSInputIndex);
        if (!seen)
            m_submodelTextureInputs.Add({submodel, texture.uvAnimId, texture.uvPSInputIndex});
    }
}

// Hands the constants of each submodel's material to the graphics model. Submodels without a
// material record, such as the fallback cube, are passed over.
void CModel::ApplyMeshConstants() {
    if (!m_model)
        return;
    for (uint32_t s = 0; s < m_submodelCount; ++s) {
        const ModelMaterialData* material = m_submodelData[s].material;
        if (!material)
            continue;
        for (uint32_t c = 0; c < material->constants.count; ++c) {
            // Chunk records may lie at any address: read them by copy.
            ModelConstantData constant;
            memcpy(&constant, &material->constants.data[c], sizeof(constant));
            float value[4];
            memcpy(value, constant.value, sizeof(value));
            ModelGraphics()->SetSubmodelConstant(m_model, s, constant.name, value);
        }
    }
}

// Reports the values as they came from the file, not those currently set. Without submodels it
// gives the file technique, parameter 0 and a colour of all zeros.
void CModel::GetFirstSubmodelMaterial(uint32_t* outTechnique, uint32_t* outParameter, float outColor[4]) const {
    if (!m_submodelCount) {
        *outTechnique = MODEL_TECHNIQUE_FILE;
        *outParameter = 0;
        for (int c = 0; c < 4; ++c)
            outColor[c] = 0.0f;
        return;
    }
    const ModelSubmodel& s = m_submodelData[0];
    *outTechnique = s.fileTechnique;
    *outParameter = s.fileParameter;
    memcpy(outColor, s.fileColor, sizeof(s.fileColor));
}

}  // namespace NModel

namespace NModel {

// Replaces the whole list. Weights within 1e-6 of zero are dropped, while negative ones such as
// -0.5 stay. If all are dropped the list is empty, and SetGeometry and MergeGeometryFiles treat
// the model as having no morphs. The dirty flag is set even when nothing changed.
void CModel::SetMorphWeights(uint32_t count, const ModelMorphWeight* weights) {
    m_morphWeights.SetCount(0);
    for (uint32_t i = 0; i < count; ++i)
        if (std::fabs(weights[i].weight) > 1e-6f)
            m_morphWeights.Add(weights[i]);
    m_flags |= MODEL_FLAG_MORPHS_DIRTY;
}

// True for a ready model of one file that has no bone constraints, none of the content tested
// below and no animations or compounds in its first bank. While files are loading or unmerged the
// answer is false.
bool CModel::IsSimpleStatic() const {
    if (!IsReady() || m_geomFiles.Count() != 1)
        return false;
    const CModelFile* file = m_geomFiles[0];
    const ModelSkeletonData* skeleton = file->GetSkeletonData();
    if (skeleton && skeleton->boneConstraints.count)
        return false;
    if (const ModelFileData* d = file->m_data) {
        if (d->clothData.count || d->cloudData || d->lightData || d->lightningData || d->obstacles.count ||
            d->softBodyData.count || d->soundScript || d->streakData)
            return false;
    }
    const ModelFileAnimationBank* anim = m_animationBanks ? m_animationBanks->bankModelFile->m_animData : nullptr;
    return !anim || (!anim->animations.count && !anim->compoundAnimations.count);
}

// Returns the block of the first ready geometry file that has one; blocks of further files are not
// combined. The pointer leads into the file's data, so the file must stay loaded while it is used.
const uint8_t* CModel::GetGameData(uint32_t* outSize) const {
    for (const CModelFile* file : m_geomFiles) {
        if (!file->IsReady() || !file->m_gameData)
            continue;
        *outSize = file->m_gameData->gameData.count;
        return file->m_gameData->gameData.data;
    }
    *outSize = 0;
    return nullptr;
}

// A submodel without a material record passes a null name on to the copy.
void CModel::GetSubmodelMaterialName(uint32_t submodel, wchar* buffer, uint32_t capacity) const {
    ASSERTMSG(submodel < m_submodelCount, "submodel < m_submodelCount");
    const ModelMaterialData* material = m_submodelData[submodel].material;
    NPackFile::PackCopyString(material ? material->filename : nullptr, buffer, capacity);
}

namespace {

// Appends a value of every texture reference of the submodel's material.
template <typename T, typename F>
bool TextureValues(const CModel* model, uint32_t submodel, TFArray<T>* out, const char* emptyCheck, F value) {
    // Shared by the three getters below. The output must be empty, and entry j belongs to texture
    // j because none is skipped, even one without a file. Returns false when there is no material
    // or it has no textures.
    ASSERTMSG(submodel < model->m_submodelCount, "submodel < m_submodelCount");
    ASSERTMSG(out && !out->Count(), emptyCheck);
    const ModelMaterialData* material = model->m_submodelData[submodel].material;
    for (uint32_t j = 0; material && j < material->textures.count; ++j) {
        ModelTextureData texture;
        memcpy(&texture, &material->textures.data[j], sizeof(texture));
        out->Add(value(texture));
    }
    return out->Count() != 0;
}

}  // namespace

// The strings are those of the material record and are not owned by the caller. Textures without a
// file give a null entry.
bool CModel::GetSubmodelTextureNames(uint32_t submodel, TFArray<const wchar*>* out) const {
    return TextureValues(this, submodel, out, "outFilenames && !outFilenames->Count()",
                         [](const ModelTextureData& t) { return t.filename; });
}

bool CModel::GetSubmodelTextureFlags(uint32_t submodel, TFArray<uint32_t>* out) const {
    return TextureValues(this, submodel, out, "flags && !flags->Count()",
                         [](const ModelTextureData& t) { return t.textureFlags; });
}

bool CModel::GetSubmodelTextureTokens(uint32_t submodel, TFArray<uint64_t>* out) const {
    return TextureValues(this, submodel, out, "tokens && !tokens->Count()",
                         [](const ModelTextureData& t) { return t.token; });
}

}  // namespace NModel

namespace NModel {

// Gives the caller the parts of a simple one-mesh model to draw by itself. Returns 1 on success.
// On failure it returns 0 with a null geoset and leaves the texture count and constants untouched.
// The geoset reference and the created textures pass to the caller.
uint32_t CModel::GetClusterData(CIGrGeoset** outGeoset, CIGrTexture** outTextures, uint32_t* inOutTextureCount,
                                const uint32_t* constantIds, float (*outConstants)[4], uint32_t constantCount) {
    CModelFile* file = m_geomFiles.Count() == 1 ? m_geomFiles[0] : nullptr;
    const ModelFileData* data = file ? file->m_data : nullptr;
    const ModelFileAnimationBank* anim = m_animationBanks ? m_animationBanks->bankModelFile->m_animData : nullptr;
    const ModelMaterialData* material = nullptr;
    // Asks for exactly one mesh and no animations in the first bank. The first material of the
    // first permutation is used, whichever permutation the model has selected.
    if (data && data->meshes.count == 1 && (!anim || !anim->animations.count) && data->permutations.count &&
        data->permutations.data[0].materials.count)
        material = ModelPtrAt(data->permutations.data[0].materials, 0);
    CIGrGeoset* geoset = material ? file->GetGeoset(0, m_skeleton, nullptr, nullptr) : nullptr;
    if (!geoset) {
        // The check names the model: the file alone gives no text to print.
        char name[MODEL_FILE_NAME_CHARS] = "";
        if (const wchar* n = GetName())
            StrUtf16ToUtf8(name, n, sizeof(name));
        ModelLog(this, LOG_ERROR, "GetClusterData %s", name);
        *outGeoset = nullptr;
        return 0;
    }
    // Cleared up front, so constants the material does not supply come back as zero.
    for (uint32_t i = 0; i < constantCount; ++i)
        for (int c = 0; c < 4; ++c)
            outConstants[i][c] = 0.0f;
    for (uint32_t i = 0; i < constantCount && i < material->constants.count; ++i) {
        ModelConstantData constant;
        memcpy(&constant, &material->constants.data[i], sizeof(constant));
        if (constant.name == constantIds[i])
            memcpy(outConstants[i], constant.value, sizeof(outConstants[i]));
    }
    // On input the count is the room in outTextures, on output the number filled in. Room for 4
    // with 2 textures in the material returns 2.
    if (*inOutTextureCount > material->textures.count)
        *inOutTextureCount = material->textures.count;
    for (uint32_t t = 0; t < *inOutTextureCount; ++t) {
        ModelTextureData texture;
        memcpy(&texture, &material->textures.data[t], sizeof(texture));
        outTextures[t] = ModelTexture2dCreate(texture, m_memCategory + 2, m_memArena);
    }
    *outGeoset = geoset;
    return 1;
}

}  // namespace NModel
