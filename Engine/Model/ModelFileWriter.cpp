/*
 * Turns meshes, a skeleton, materials, animations and track masks into records that Write stores
 * as the chunks of one pack file. The records refer to each other and to their payloads by raw
 * pointer, so what they point at sits in deques, whose elements stay in place as more are
 * appended. The plain vectors may still move while they grow, so Write takes their addresses at
 * the end. Make the Add and Set calls first, then Write. A member copy of the writer would still
 * point into the original, because m_kitModel refers to m_kitSkeleton and the pointer lists refer
 * to deque elements.
 */
#include "Engine/Model/ModelFileWriter.h"

#include <algorithm>
#include <cstring>

using namespace Kit;

namespace NModel {

CModelFileWriter::CModelFileWriter() {
    // SetSkeleton fills in just the name and skeleton of this model, so the placement set here is
    // the one that gets written.
    KitMakeIdentity(&m_kitModel.InitialPlacement);
}

// Returns the position of the mesh in the written mesh array, starting at 0. The index lists are
// copied, so the caller may drop them afterwards.
uint32_t CModelFileWriter::AddMesh(const KitMesh& mesh, const float minBound[3], const float maxBound[3],
                                   const std::vector<std::vector<uint16_t>>& lods) {
    TFArray<uint8_t>& blob = m_blobs.emplace_back();
    KitWriteBlob(KIT_MESH_TYPE, &mesh, &blob);
    ModelMeshData& data = m_meshes.emplace_back();
    // Fields that are not assigned below reach the file as zero or null.
    memset(&data, 0, sizeof(data));
    data.mesh = {blob.Count(), blob.Ptr()};
    memcpy(data.minBound, minBound, sizeof(data.minBound));
    memcpy(data.maxBound, maxBound, sizeof(data.maxBound));
    std::vector<ModelMeshLodData>& lists = m_lodLists.emplace_back();
    for (const std::vector<uint16_t>& lod : lods) {
        std::vector<uint16_t>& indices = m_lodIndices.emplace_back(lod);
        // The pointer goes to the index vector held in m_lodIndices, which is not resized again,
        // so it survives a reallocation of lists.
        lists.push_back({{static_cast<uint32_t>(indices.size()), indices.empty() ? nullptr : indices.data()}});
    }
    // Taken after the last push_back, since growing lists could move its records. Lists of 6 and 3
    // indices give a count of 2 with records counting 6 and 3.
    data.lods = {static_cast<uint32_t>(lists.size()), lists.empty() ? nullptr : lists.data()};
    m_meshPointers.push_back(&data);
    return static_cast<uint32_t>(m_meshPointers.size() - 1);
}

// A second call replaces the bones and both names. The earlier name strings stay in m_names
// unused.
void CModelFileWriter::SetSkeleton(const char* modelName, const char* skeletonName, const std::vector<KitBone>& bones) {
    m_bones = bones;
    m_kitSkeleton = {};
    m_kitSkeleton.Name = m_names.emplace_back(skeletonName).c_str();
    m_kitSkeleton.BoneCount = static_cast<uint32_t>(m_bones.size());
    m_kitSkeleton.Bones = m_bones.empty() ? nullptr : m_bones.data();
    m_kitModel.Name = m_names.emplace_back(modelName).c_str();
    m_kitModel.Skeleton = &m_kitSkeleton;
    m_hasSkeleton = true;
}

// The last call wins. Without a call the reference is written as null, while an empty path gives a
// pointer to an empty string.
void CModelFileWriter::SetSkeletonReference(const std::u16string& path) {
    m_skeletonReference = m_strings.emplace_back(path).c_str();
}

void CModelFileWriter::SetSoundScript(const std::u16string& path) {
    m_soundScript = m_strings.emplace_back(path).c_str();
}

// Masks may be added in any order, as Write sorts them by token.
void CModelFileWriter::AddTrackMask(uint64_t token, const KitTrackMask& mask) {
    TFArray<uint8_t>& blob = m_blobs.emplace_back();
    KitWriteBlob(KIT_TRACK_MASK_TYPE, &mask, &blob);
    m_trackMasks.push_back({{blob.Count(), blob.Ptr()}, token});
}

// Permutations are written in the order they were added. CModel::SelectPermutation stops at the
// first token greater than the wanted one and falls back to entry 0, so add them in ascending
// token order.
void CModelFileWriter::AddPermutation(uint64_t token, const std::vector<Material>& materials) {
    std::vector<ModelMaterialData*>& pointers = m_materialPointers.emplace_back();
    for (const Material& m : materials) {
        std::vector<ModelTextureData>& textures = m_textures.emplace_back();
        for (const std::u16string& t : m.textures) {
            ModelTextureData texture{};
            texture.filename = t.empty() ? nullptr : m_strings.emplace_back(t).c_str();
            // The texture is not yet pushed, so textures.size() is its own index. Three textures
            // with the single blit id 7 get 7, 0 and 0.
            texture.blitId = textures.size() < m.blitIds.size() ? m.blitIds[textures.size()] : 0;
            textures.push_back(texture);
        }
        ModelMaterialData& data = m_materials.emplace_back();
        memset(&data, 0, sizeof(data));
        data.filename = m.filename.empty() ? nullptr : m_strings.emplace_back(m.filename).c_str();
        data.materialFlags = m.materialFlags;
        data.sortOrder = m.sortOrder;
        // Safe to point at only now that the texture vector has its final size; the same holds for
        // pointers below.
        data.textures = {static_cast<uint32_t>(textures.size()), textures.empty() ? nullptr : textures.data()};
        pointers.push_back(&data);
    }
    m_permutations.push_back({token, {static_cast<uint32_t>(pointers.size()), pointers.empty() ? nullptr : pointers.data()}});
}

// Returns the index that AnimationRecord takes to reach this record again and fill in more of it.
uint32_t CModelFileWriter::AddAnimation(uint64_t token, const KitAnimation& animation, std::vector<uint32_t> variants) {
    TFArray<uint8_t>& blob = m_blobs.emplace_back();
    KitWriteBlob(KIT_ANIMATION_TYPE, &animation, &blob);
    ModelAnimationData& data = m_animations.emplace_back();
    memset(&data, 0, sizeof(data));
    data.token = token;
    data.data = {blob.Count(), blob.Ptr()};
    // The record has room for three variants. Of five passed, the first three are kept and the
    // count is 3.
    data.variantCount = static_cast<uint32_t>(std::min<size_t>(variants.size(), 3));
    for (uint32_t i = 0; i < data.variantCount; ++i)
        data.variantIndices[i] = variants[i];
    m_animationPointers.push_back(&data);
    return static_cast<uint32_t>(m_animationPointers.size() - 1);
}

void CModelFileWriter::AddImport(const std::u16string& path) {
    ModelAnimationImportData import{};
    import.filename = m_strings.emplace_back(path).c_str();
    m_imports.push_back(import);
}

// Sorts the track masks and compounds in place. After a failed chunk the remaining chunks and the
// final output are skipped through ok, but the pack file is still released.
bool CModelFileWriter::Write(TFArray<uint8_t>* out) {
    NPackFile::CPackFile* pack = PackFileCreate(MODEL_FILE_TYPE);
    bool ok = true;
    if (!m_omitModel) {
        ModelFileData data;
        memset(&data, 0, sizeof(data));
        data.permutations = {static_cast<uint32_t>(m_permutations.size()),
                             m_permutations.empty() ? nullptr : m_permutations.data()};
        data.meshes = {static_cast<uint32_t>(m_meshPointers.size()),
                       m_meshPointers.empty() ? nullptr : m_meshPointers.data()};
        data.clothData = {static_cast<uint32_t>(m_cloth.size()), m_cloth.empty() ? nullptr : m_cloth.data()};
        data.obstacles = {static_cast<uint32_t>(m_obstacles.size()),
                          m_obstacles.empty() ? nullptr : m_obstacles.data()};
        data.softBodyData = {static_cast<uint32_t>(m_softBodies.size()),
                             m_softBodies.empty() ? nullptr : m_softBodies.data()};
        data.lodOverride[0] = m_lodOverride[0];
        data.lodOverride[1] = m_lodOverride[1];
        data.boneOffsetData = {static_cast<uint32_t>(m_boneOffsets.size()),
                               m_boneOffsets.empty() ? nullptr : m_boneOffsets.data()};
        data.cloudData = m_cloudData;
        data.streakData = m_streakData;
        data.lightningData = m_lightningData;
        data.lightData = m_lightData;
        data.windData = m_windData;
        data.soundScript = m_soundScript;
        ok = ok && pack->WriteChunk(MODEL_CHUNK_MODL, MODEL_VERSION_MODL, MODEL_FILE_DATA_DEF, &data);
    }
    if (!m_omitSkeleton) {
        std::sort(m_trackMasks.begin(), m_trackMasks.end(), [](const ModelTrackMask& a, const ModelTrackMask& b) {
            // Comparing the high halves first and then the low halves gives the order of the whole
            // unsigned 64-bit token: 0x00000000FFFFFFFF comes before 0x0000000100000000.
            const uint32_t ah = static_cast<uint32_t>(a.token >> 32), bh = static_cast<uint32_t>(b.token >> 32);
            return ah != bh ? ah < bh : static_cast<uint32_t>(a.token) < static_cast<uint32_t>(b.token);
        });
        ModelSkeletonData skeletonData;
        memset(&skeletonData, 0, sizeof(skeletonData));
        skeletonData.grannyModel = m_hasSkeleton ? &m_kitModel : nullptr;
        skeletonData.trackMasks = {static_cast<uint32_t>(m_trackMasks.size()),
                                   m_trackMasks.empty() ? nullptr : m_trackMasks.data()};
        skeletonData.boneConstraints = {static_cast<uint32_t>(m_boneConstraints.size()),
                                        m_boneConstraints.empty() ? nullptr : m_boneConstraints.data()};
        // With neither a skeleton nor a track mask the data pointer is null, and the chunk carries
        // just the reference to another file's skeleton.
        ModelFileSkeleton skeleton{m_hasSkeleton || !m_trackMasks.empty() ? &skeletonData : nullptr,
                                   m_skeletonReference};
        ok = ok && pack->WriteChunk(MODEL_CHUNK_SKEL, MODEL_VERSION_SKEL, MODEL_FILE_SKELETON_DEF, &skeleton);
    }
    // A file without animations and imports gets no animation chunk at all.
    if (!m_animationPointers.empty() || !m_imports.empty()) {
        ModelFileAnimationBank bank;
        memset(&bank, 0, sizeof(bank));
        bank.animations = {static_cast<uint32_t>(m_animationPointers.size()),
                           m_animationPointers.empty() ? nullptr : m_animationPointers.data()};
        bank.imports = {static_cast<uint32_t>(m_imports.size()), m_imports.empty() ? nullptr : m_imports.data()};
        // Readers search the compounds by token.
        std::sort(m_compounds.begin(), m_compounds.end(),
                  [](const ModelCompoundAnimationData& a, const ModelCompoundAnimationData& b) { return a.token < b.token; });
        bank.compoundAnimations = {static_cast<uint32_t>(m_compounds.size()),
                                   m_compounds.empty() ? nullptr : m_compounds.data()};
        ok = ok && pack->WriteChunk(MODEL_CHUNK_ANIM, MODEL_VERSION_ANIM, MODEL_FILE_ANIMATION_BANK_DEF, &bank);
    }
    if (!m_fixedOffsets.empty() || !m_properties.empty()) {
        ModelFileProperties properties;
        properties.fixedOffsetData = {static_cast<uint32_t>(m_fixedOffsets.size()),
                                      m_fixedOffsets.empty() ? nullptr : m_fixedOffsets.data()};
        properties.properties = {static_cast<uint32_t>(m_properties.size()),
                                 m_properties.empty() ? nullptr : m_properties.data()};
        ok = ok && pack->WriteChunk(MODEL_CHUNK_PRPS, MODEL_VERSION_PRPS, MODEL_FILE_PROPERTIES_DEF, &properties);
    }
    ok = ok && pack->Write(out);
    pack->Release();
    return ok;
}

}  // namespace NModel
