#pragma once
// Writes model packfiles: meshes, a skeleton (or a reference to another
// file's), permutations with materials, animations and track masks are
// gathered and written as the MODL, SKEL and ANIM chunks of one file. Kit
// objects are given as native trees and stored as blobs.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Engine/Model/ModelFileFormat.h"

#include <deque>
#include <string>
#include <vector>

namespace NModel {

class CModelFileWriter {
public:
    struct Material {
        std::u16string filename;  // empty for none
        uint32_t materialFlags = 0;
        uint32_t sortOrder = 0;
        std::vector<std::u16string> textures;  // empty entries have no file
        std::vector<uint64_t> blitIds;         // per texture; missing entries are 0
    };

    CModelFileWriter();

    // A mesh from its kit tree; bounds and LOD index lists as given.
    uint32_t AddMesh(const Kit::KitMesh& mesh, const float minBound[3], const float maxBound[3],
                     const std::vector<std::vector<uint16_t>>& lods = {});
    // The skeleton: bones of the skeleton named, a model of the name.
    void SetSkeleton(const char* modelName, const char* skeletonName, const std::vector<Kit::KitBone>& bones);
    void SetSkeletonReference(const std::u16string& path);
    void AddTrackMask(uint64_t token, const Kit::KitTrackMask& mask);
    void AddPermutation(uint64_t token, const std::vector<Material>& materials);
    uint32_t AddAnimation(uint64_t token, const Kit::KitAnimation& animation, std::vector<uint32_t> variants = {});
    // The record of an added animation, for its further data (arrays the
    // caller keeps alive until Write).
    ModelAnimationData& AnimationRecord(uint32_t index) { return *m_animationPointers[index]; }
    // An animation played as the start, loop and end animations of the tokens.
    void AddCompound(const ModelCompoundAnimationData& compound) { m_compounds.push_back(compound); }
    // Animation imports of the bank (file names of other bank files).
    void AddImport(const std::u16string& path);
    // Cloth records, obstacles and soft bodies of the model data (arrays the
    // caller keeps alive until Write).
    void AddCloth(const ModelClothData& cloth) { m_cloth.push_back(cloth); }
    void AddObstacle(const ModelObstacleData& obstacle) { m_obstacles.push_back(obstacle); }
    void AddSoftBody(const ModelSoftBodyData& softBody) { m_softBodies.push_back(softBody); }
    // The particle clouds with their emitters (kept alive by the caller).
    void SetCloudData(ModelCloudData* clouds) { m_cloudData = clouds; }
    // The streaks with their anchors (kept alive by the caller).
    void SetStreakData(ModelStreakData* streaks) { m_streakData = streaks; }
    // The lightning systems with their bolts and nodes (kept alive by the caller).
    void SetLightningData(ModelLightningData* lightning) { m_lightningData = lightning; }
    // The lights and winds on bones (kept alive by the caller).
    void SetLightData(ModelLightData* lights) { m_lightData = lights; }
    void SetWindData(ModelWindData* winds) { m_windData = winds; }
    // Attachment points and properties of the file's property chunk.
    void AddFixedOffset(const ModelFixedOffsetData& offset) { m_fixedOffsets.push_back(offset); }
    void AddProperty(const ModelPropertyData& property) { m_properties.push_back(property); }
    void AddBoneOffset(const ModelBoneOffsetData& offset) { m_boneOffsets.push_back(offset); }
    // A bone constraint of the skeleton data (its links kept alive by the
    // caller).
    void AddBoneConstraint(const ModelBoneConstraint& constraint) { m_boneConstraints.push_back(constraint); }
    void SetLodOverride(float nearValue, float farValue) {
        m_lodOverride[0] = nearValue;
        m_lodOverride[1] = farValue;
    }
    // The audio script the model plays its sounds through.
    void SetSoundScript(const std::u16string& path);
    void OmitModelChunk() { m_omitModel = true; }
    void OmitSkeletonChunk() { m_omitSkeleton = true; }

    // The whole file; false when a chunk could not be written.
    bool Write(TFArray<uint8_t>* out);

private:
    std::deque<TFArray<uint8_t>> m_blobs;
    std::deque<std::u16string> m_strings;
    std::deque<std::string> m_names;
    std::deque<ModelMeshData> m_meshes;
    std::deque<std::vector<ModelMeshLodData>> m_lodLists;
    std::deque<std::vector<uint16_t>> m_lodIndices;
    std::vector<ModelMeshData*> m_meshPointers;
    std::vector<Kit::KitBone> m_bones;
    Kit::KitSkeleton m_kitSkeleton{};
    Kit::KitModel m_kitModel{};
    std::vector<ModelTrackMask> m_trackMasks;
    std::deque<std::vector<ModelTextureData>> m_textures;
    std::deque<ModelMaterialData> m_materials;
    std::deque<std::vector<ModelMaterialData*>> m_materialPointers;
    std::vector<ModelPermutationData> m_permutations;
    std::deque<ModelAnimationData> m_animations;
    std::vector<ModelAnimationData*> m_animationPointers;
    std::vector<ModelAnimationImportData> m_imports;
    std::vector<ModelCompoundAnimationData> m_compounds;
    std::vector<ModelClothData> m_cloth;
    std::vector<ModelObstacleData> m_obstacles;
    std::vector<ModelSoftBodyData> m_softBodies;
    std::vector<ModelFixedOffsetData> m_fixedOffsets;
    std::vector<ModelPropertyData> m_properties;
    std::vector<ModelBoneOffsetData> m_boneOffsets;
    std::vector<ModelBoneConstraint> m_boneConstraints;
    float m_lodOverride[2] = {0, 0};
    ModelCloudData* m_cloudData = nullptr;
    ModelStreakData* m_streakData = nullptr;
    ModelLightningData* m_lightningData = nullptr;
    ModelLightData* m_lightData = nullptr;
    ModelWindData* m_windData = nullptr;
    const wchar* m_skeletonReference = nullptr;
    const wchar* m_soundScript = nullptr;
    bool m_hasSkeleton = false;
    bool m_omitModel = false;
    bool m_omitSkeleton = false;
};

}  // namespace NModel
