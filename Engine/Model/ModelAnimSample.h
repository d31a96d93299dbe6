#pragma once
// The scratch state of one sampling pass of a model: per buffer (layer
// index mod 2, at most two) the local pose the layer's controls make and an
// accumulator for every animated non-bone property, plus keyed accumulators
// made on demand (UV transforms, material constants, morph weights). The
// fixed part lives in one caller's block carved by Build; the keyed nodes
// are the state's own and are recycled through spare lists.

#include "Core/Basics/Types.h"
#include "Engine/Model/ModelAccum.h"

#include <unordered_map>
#include <vector>

namespace Kit {
struct KitLocalPose;
struct KitTrackMask;
}  // namespace Kit

namespace NModel {

// Property counts of the fixed accumulators.
constexpr uint32_t MODEL_ANIM_BONE_CONSTRAINT_PROPERTY_TYPES = 19;
constexpr uint32_t MODEL_ANIM_LIGHT_PROPERTY_TYPES = 6;
constexpr uint32_t MODEL_ANIM_CLOUD_PROPERTY_TYPES = 10;
constexpr uint32_t MODEL_ANIM_LIGHTNING_BOLT_PROPERTY_TYPES = 27;
constexpr uint32_t MODEL_ANIM_STREAK_ANCHOR_PROPERTY_TYPES = 8;
constexpr uint32_t MODEL_ANIM_UV_TRANSFORM_TYPES = 5;
constexpr uint32_t MODEL_ANIM_WIND_PROPERTY_TYPES = 3;

// The items of one cloud, lightning or streak: each emitter's or anchor's
// bone index (a lightning's bolts have none: bones null).
struct CAnimSampleGroup {
    uint32_t count;
    const uint32_t* bones;
};

// What one pass samples: counts and bone indices of the model's lists.
struct CAnimSamplePlan {
    uint32_t layerCount = 0;
    uint32_t boneCount = 0;
    uint32_t boneConstraintCount = 0;
    const uint32_t* boneConstraintBones = nullptr;
    uint32_t cloudCount = 0;
    const CAnimSampleGroup* clouds = nullptr;
    uint32_t lightningCount = 0;
    const CAnimSampleGroup* lightnings = nullptr;
    uint32_t streakCount = 0;
    const CAnimSampleGroup* streaks = nullptr;
    uint32_t lightCount = 0;
    const uint32_t (*lights)[3] = nullptr;  // first word: the light's bone
    uint32_t windCount = 0;
    const uint32_t (*winds)[3] = nullptr;   // first word: the wind's bone
};

struct CAnimUvTransformNode {
    CFloatAccumulator accumulator;
    float storage[2 * MODEL_ANIM_UV_TRANSFORM_TYPES];
    uint64_t key = 0;
};

struct CAnimMatConstNode {
    uint64_t key = 0;
    float sums[4] = {};
    float weight = 0.0f;
    void Add(const float value[4], float w);
    bool Get(float out[4]) const;
};

struct CAnimMorphWeightNode {
    uint64_t key = 0;
    float sum = 0.0f;
    float weight = 0.0f;
    void Add(float value, float w);
    bool Get(float* out) const;
};

class CAnimSampleStateControl {
public:
    CAnimSampleStateControl() = default;
    ~CAnimSampleStateControl();
    CAnimSampleStateControl(const CAnimSampleStateControl&) = delete;
    CAnimSampleStateControl& operator=(const CAnimSampleStateControl&) = delete;

    // Keeps the counts and lists (layers limited to 2); the bytes Build needs.
    uint32_t Plan(const CAnimSamplePlan& plan);
    // Carves the block (8-byte aligned, the caller's, outliving the state).
    void Build(uint32_t bytes, void* memory);
    void Destroy();

    uint32_t GetBoneCount() const { return m_boneCount; }
    uint32_t GetBufferCount() const { return m_layerCount; }
    uint32_t GetCurrentBuffer() const { return m_layerIndex & 1u; }
    void CountSampledControl() { ++m_sampledControls; }
    uint32_t GetSampledControlCount() const { return m_sampledControls; }

    Kit::KitLocalPose* GetResultPose() const { return m_resultPose[GetCurrentBuffer()]; }
    Kit::KitLocalPose* GetResultPose(uint32_t buffer) const { return m_resultPose[buffer]; }
    Kit::KitLocalPose* GetAdditivePose() const { return m_additivePose; }

    CFloatAccumulator* GetVisibilityAccumulator() const { return m_visibility[GetCurrentBuffer()]; }
    uint32_t GetBoneConstraintCount() const { return m_plan.boneConstraintCount; }
    CFloatAccumulator* GetBoneConstraintAccumulator(uint32_t index) const;
    CFloatAccumulator* FindBoneConstraintAccumulator(uint32_t bone) const;
    CFloatAccumulator* GetLightAccumulator(uint32_t index) const;
    CFloatAccumulator* FindLightAccumulator(uint32_t bone) const;
    CFloatAccumulator* GetWindAccumulator(uint32_t index) const;
    CFloatAccumulator* FindWindAccumulator(uint32_t bone) const;
    // The planned clouds, lightning systems and streaks and their items.
    uint32_t GetCloudCount() const { return m_plan.cloudCount; }
    uint32_t GetCloudEmitterCount(uint32_t cloud) const { return cloud < m_plan.cloudCount ? m_plan.clouds[cloud].count : 0; }
    uint32_t GetLightningCount() const { return m_plan.lightningCount; }
    uint32_t GetLightningBoltCount(uint32_t lightning) const {
        return lightning < m_plan.lightningCount ? m_plan.lightnings[lightning].count : 0;
    }
    uint32_t GetStreakCount() const { return m_plan.streakCount; }
    uint32_t GetStreakAnchorCount(uint32_t streak) const {
        return streak < m_plan.streakCount ? m_plan.streaks[streak].count : 0;
    }
    CFloatAccumulator* GetCloudEmitterAccumulator(uint32_t cloud, uint32_t emitter) const;
    uint32_t GetCloudEmitterBone(uint32_t cloud, uint32_t emitter) const;
    CFloatAccumulator* GetLightningBoltAccumulator(uint32_t lightning, uint32_t bolt) const;
    CFloatAccumulator* GetStreakAnchorAccumulator(uint32_t streak, uint32_t anchor) const;
    uint32_t GetStreakAnchorBone(uint32_t streak, uint32_t anchor) const;

    // The node of the key in the current buffer, made when missing.
    CAnimUvTransformNode* GetUvTransformNode(uint64_t key);
    CAnimMatConstNode* GetMatConstNode(uint64_t key);
    CAnimMorphWeightNode* GetMorphWeightNode(uint64_t key);
    CAnimMorphWeightNode* FindMorphWeightNode(uint64_t key) const;
    // The current buffer's nodes in the order they were added.
    const std::vector<CAnimUvTransformNode*>& GetUvTransformNodes() const { return m_uv[GetCurrentBuffer()].order; }
    const std::vector<CAnimMatConstNode*>& GetMatConstNodes() const { return m_matConst[GetCurrentBuffer()].order; }
    const std::vector<CAnimMorphWeightNode*>& GetMorphWeightNodes() const {
        return m_morph[GetCurrentBuffer()].order;
    }

    // Blends the current layer over the layers below with the factor and
    // the mask (null: none), the additive pose applied when hasAdditive.
    void Flatten(float factor, const Kit::KitTrackMask* mask, bool hasAdditive);
    void AdvanceLayer();
    // pose[bone] = pose[bone] * additive[bone] for each additive transform
    // whose flags are not 0.
    void ApplyAdditivePose(Kit::KitLocalPose* pose) const;

    template <typename Node>
    struct Table {
        std::vector<Node*> order;
        std::unordered_map<uint64_t, Node*> index;
    };

private:
    uint32_t Current() const;
    void ResetBuffer(uint32_t buffer);

    uint32_t m_boneCount = 0;
    uint32_t m_layerIndex = 0;
    uint32_t m_sampledControls = 0;
    uint32_t m_flattened = 0;
    Kit::KitLocalPose* m_additivePose = nullptr;
    Kit::KitLocalPose* m_resultPose[2] = {};
    CFloatAccumulator* m_visibility[2] = {};
    CAnimSamplePlan m_plan;
    uint8_t* m_boneConstraints[2] = {};
    uint8_t* m_lights[2] = {};
    uint8_t** m_clouds[2] = {};
    uint8_t** m_lightnings[2] = {};
    uint8_t** m_streaks[2] = {};
    uint8_t* m_winds[2] = {};
    std::vector<CAnimUvTransformNode*> m_uvSpare;
    Table<CAnimUvTransformNode> m_uv[2];
    std::vector<CAnimMatConstNode*> m_matConstSpare;
    Table<CAnimMatConstNode> m_matConst[2];
    std::vector<CAnimMorphWeightNode*> m_morphSpare;
    Table<CAnimMorphWeightNode> m_morph[2];
    uint32_t m_built = 0;
    uint32_t m_layerCount = 0;
};

// A per-thread block reused by every sampling pass on that thread: at least
// bytes long, 16-byte aligned, valid until the thread's next call.
void* ModelAnimScratchAcquire(uint32_t bytes);

}  // namespace NModel
