/*
 * Collects the weighted samples of a model's animation layers and blends the layers into one
 * result. Plan works out the size of a block, Build carves poses and accumulators from the
 * caller's memory, and the getters hand out the accumulators of the current layer. After a layer
 * is sampled, Flatten blends it with the result below it, and AdvanceLayer then switches to the
 * other of two buffers. Texture transforms, material constants and morph weights are found by key
 * and live in heap nodes, which are recycled between layers. Destroy must run before the object
 * goes away. A growing scratch block per thread closes the code.
 */
#include "Engine/Model/ModelAnimSample.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Kits/Model/ModelKit.h"

#include <cstring>

namespace NModel {

namespace {

constexpr uint32_t POINTER_BYTES = static_cast<uint32_t>(sizeof(void*));
constexpr uint32_t SCRATCH_MEM_CATEGORY = 98;

// The distance in bytes from one accumulator of a run to the next. Plan, CarveRun and At all use
// it, so sizes and addresses agree.
uint32_t A(uint32_t properties) {
    return CFloatAccumulator::CarvedBytes(properties);
}

// Does no range check; the public getters assert the index before they come here.
CFloatAccumulator* At(uint8_t* first, uint32_t properties, uint32_t index) {
    return reinterpret_cast<CFloatAccumulator*>(first + static_cast<size_t>(index) * A(properties));
}

// The cursor over the block: every step must fit in what is left.
struct Cursor {
    uint8_t* at;
    uint32_t remaining;

    // Taking 0 bytes is allowed and returns the current position without moving it.
    uint8_t* Take(uint32_t bytes) {
        ASSERTMSG(remaining >= bytes, "*remaining >= stepBytes && \"Cannot advance memory beyond limit\"");
        uint8_t* taken = at;
        at += bytes;
        remaining -= bytes;
        return taken;
    }
};

// Carves count accumulators back to back. For a count of 0 it returns the cursor's position rather
// than null, so the result must not be read without checking the count. The product fits 32 bits
// because Plan has checked the total.
uint8_t* CarveRun(Cursor* cursor, uint32_t count, uint32_t properties) {
    uint8_t* first = cursor->Take(count * A(properties));
    for (uint32_t i = 0; i < count; ++i)
        CFloatAccumulator::Carve(first + static_cast<size_t>(i) * A(properties), properties);
    return first;
}

void ResetRun(uint8_t* first, uint32_t count, uint32_t properties) {
    for (uint32_t i = 0; i < count; ++i)
        At(first, properties, i)->Reset();
}

// Finds the node for a key or makes one, taking a spare node before allocating. A spare still
// holds the key and sums of its last use, so it has to be set up again before it is handed out.
template <typename Node>
Node* GetNode(CAnimSampleStateControl::Table<Node>* table, std::vector<Node*>* spare, uint64_t key) {
    auto it = table->index.find(key);
    if (it != table->index.end())
        return it->second;
    Node* node;
    if (!spare->empty()) {
        node = spare->back();
        spare->pop_back();
    } else {
        node = new Node;
    }
    node->key = key;
    // Only the texture transform node has an accumulator, which points into the node's own
    // storage. Assigning a blank node there would copy pointers to the temporary's storage, so it
    // is initialised in place instead.
    if constexpr (requires { node->accumulator; }) {
        // The first half of the storage holds the values, the second half the weights.
        node->accumulator.Init(MODEL_ANIM_UV_TRANSFORM_TYPES, node->storage,
                               node->storage + MODEL_ANIM_UV_TRANSFORM_TYPES);
    } else {
        *node = Node{};
        // The assignment above has wiped the key too.
        node->key = key;
    }
    table->index.emplace(key, node);
    // The list owns the node and keeps the order in which keys were first asked for; the index
    // only finds it.
    table->order.push_back(node);
    return node;
}

// Hands the nodes over without freeing them, so the next layer can take them without allocating.
// Both containers are cleared, since a node must have one owner at a time.
template <typename Node>
void SpareAll(CAnimSampleStateControl::Table<Node>* table, std::vector<Node*>* spare) {
    for (Node* node : table->order)
        spare->push_back(node);
    table->order.clear();
    table->index.clear();
}

// Deletes through the list alone, as the index holds the same pointers.
template <typename Node>
void FreeAll(CAnimSampleStateControl::Table<Node>* table) {
    for (Node* node : table->order)
        delete node;
    table->order.clear();
    table->index.clear();
}

// Folds the lower layer's nodes (base) into the upper layer's table: a
// node only below moves up unchanged; one in both is blended by blend.
template <typename Node, typename Blend>
void FoldTable(CAnimSampleStateControl::Table<Node>* upper, CAnimSampleStateControl::Table<Node>* base, Blend blend) {
    // With A and B below and B and C above, the upper table ends as B, C, A. Its own B has been
    // blended, A has moved up, and the lower B stays behind.
    for (Node* node : base->order) {
        auto it = upper->index.find(node->key);
        if (it != upper->index.end()) {
            blend(it->second, node);
            continue;
        }
        upper->index.emplace(node->key, node);
        upper->order.push_back(node);
    }
    // Blended base nodes stay in the base table until it is recycled.
    std::vector<Node*> kept;
    // Every key of the base is in the upper table by now, so at() finds it. If the entry there is
    // this very node, it has moved up and must leave the base list; otherwise both tables would
    // own it and it would be recycled or deleted twice.
    for (Node* node : base->order)
        if (upper->index.at(node->key) != node)
            kept.push_back(node);
    base->order.swap(kept);
    base->index.clear();
    for (Node* node : base->order)
        base->index.emplace(node->key, node);
}

}  // namespace

// The four components share one weight. Value 1 at weight 1 and value 0 at weight 3 sum to 1 over
// 4, so Get gives 0.25.
void CAnimMatConstNode::Add(const float value[4], float w) {
    for (int i = 0; i < 4; ++i)
        sums[i] += value[i] * w;
    weight += w;
}

// Gives the weighted mean. Without a positive weight it returns false and leaves out untouched;
// the negated test also turns away a weight that is not a number.
bool CAnimMatConstNode::Get(float out[4]) const {
    if (!(weight > 0.0f))
        return false;
    for (int i = 0; i < 4; ++i)
        out[i] = sums[i] / weight;
    return true;
}

void CAnimMorphWeightNode::Add(float value, float w) {
    sum += value * w;
    weight += w;
}

// Follows the same rule as the constants: false and no write unless the weight is positive.
bool CAnimMorphWeightNode::Get(float* out) const {
    if (!(weight > 0.0f))
        return false;
    *out = sum / weight;
    return true;
}

// Frees nothing itself. It only asserts that Destroy has already run, which is what deletes the
// heap nodes.
CAnimSampleStateControl::~CAnimSampleStateControl() {
    ASSERTMSG(!m_built, "!m_built && \"CAnimSampleStateControl needs to be destroyed\"");
}

// Sets the layout and returns the bytes that Build will take. The plan is copied with its
// pointers, so the caller's bone and group arrays must stay alive until Destroy.
uint32_t CAnimSampleStateControl::Plan(const CAnimSamplePlan& plan) {
    ASSERTMSG(plan.layerCount > 0 && plan.boneCount > 0, "layerCount > 0 && boneCount > 0");
    m_plan = plan;
    m_boneCount = plan.boneCount;
    // Two buffers are enough for any number of layers, as they take turns: with five layers,
    // layers 0, 2 and 4 use buffer 0, and layers 1 and 3 use buffer 1.
    m_layerCount = plan.layerCount > 2 ? 2 : plan.layerCount;
    const uint32_t b = m_layerCount;
    // One pose for each buffer and a single additive pose shared by the layers, so two buffers
    // need three poses. Summing in 64 bits lets the check at the end see a total that is too
    // large.
    uint64_t bytes = static_cast<uint64_t>(Kit::KitLocalPoseBytes(m_boneCount)) * (b + 1);
    // Each term answers to a run that Build carves for each buffer. A new kind of channel has to
    // be added in both places, or Take will run out of memory.
    uint64_t perBuffer = A(m_boneCount) + static_cast<uint64_t>(plan.boneConstraintCount) *
                                              A(MODEL_ANIM_BONE_CONSTRAINT_PROPERTY_TYPES) +
                         static_cast<uint64_t>(plan.lightCount) * A(MODEL_ANIM_LIGHT_PROPERTY_TYPES) +
                         static_cast<uint64_t>(plan.windCount) * A(MODEL_ANIM_WIND_PROPERTY_TYPES) +
                         static_cast<uint64_t>(POINTER_BYTES) *
                             (plan.cloudCount + plan.lightningCount + plan.streakCount);
    for (uint32_t i = 0; i < plan.cloudCount; ++i)
        perBuffer += static_cast<uint64_t>(plan.clouds[i].count) * A(MODEL_ANIM_CLOUD_PROPERTY_TYPES);
    for (uint32_t i = 0; i < plan.lightningCount; ++i)
        perBuffer += static_cast<uint64_t>(plan.lightnings[i].count) * A(MODEL_ANIM_LIGHTNING_BOLT_PROPERTY_TYPES);
    for (uint32_t i = 0; i < plan.streakCount; ++i)
        perBuffer += static_cast<uint64_t>(plan.streaks[i].count) * A(MODEL_ANIM_STREAK_ANCHOR_PROPERTY_TYPES);
    bytes += b * perBuffer;
    ASSERTMSG(bytes <= 0xFFFFFFFFu, "sample state bytes fit 32 bits");
    return static_cast<uint32_t>(bytes);
}

// Cuts the block in a fixed order and keeps only pointers into it. The memory stays the caller's
// and must outlive the use of this object. Plan must have run first, and bytes should be the
// number it returned.
void CAnimSampleStateControl::Build(uint32_t bytes, void* memory) {
    ASSERTMSG(m_layerCount > 0 && m_boneCount > 0, "m_layerCount > 0 && m_boneCount > 0");
    ASSERTMSG((reinterpret_cast<uintptr_t>(memory) & 7u) == 0, "memory aligned to 8 bytes");
    Cursor cursor = {static_cast<uint8_t*>(memory), bytes};
    const uint32_t poseBytes = Kit::KitLocalPoseBytes(m_boneCount);
    ASSERTMSG(poseBytes <= bytes, "localPoseSize <= bytes");
    for (uint32_t buffer = 0; buffer < m_layerCount; ++buffer)
        m_resultPose[buffer] = Kit::KitNewLocalPoseInPlace(m_boneCount, cursor.Take(poseBytes));
    m_additivePose = Kit::KitNewLocalPoseInPlace(m_boneCount, cursor.Take(poseBytes));
    Kit::KitSetLocalPoseFillThreshold(m_additivePose, 0.0f);
    // Flags of 0 mark a bone as having no additive part, and ApplyAdditivePose skips it.
    for (uint32_t i = 0; i < m_boneCount; ++i)
        Kit::KitGetLocalPoseTransform(m_additivePose, i)->Flags = 0;

    for (uint32_t buffer = 0; buffer < m_layerCount; ++buffer)
        m_visibility[buffer] = CFloatAccumulator::Carve(cursor.Take(A(m_boneCount)), m_boneCount);
    for (uint32_t buffer = 0; buffer < m_layerCount; ++buffer)
        m_boneConstraints[buffer] =
            CarveRun(&cursor, m_plan.boneConstraintCount, MODEL_ANIM_BONE_CONSTRAINT_PROPERTY_TYPES);
    for (uint32_t buffer = 0; buffer < m_layerCount; ++buffer)
        m_lights[buffer] = CarveRun(&cursor, m_plan.lightCount, MODEL_ANIM_LIGHT_PROPERTY_TYPES);

    // For each buffer, an array of pointers is taken first, with one entry for each group. The
    // runs they point to follow, both buffers of a group side by side. This gives groups of
    // different sizes the same two-step lookup.
    auto carveGroups = [&](uint8_t** (&arrays)[2], uint32_t count, const CAnimSampleGroup* groups,
                           uint32_t properties) {
        for (uint32_t buffer = 0; buffer < m_layerCount; ++buffer)
            arrays[buffer] = reinterpret_cast<uint8_t**>(cursor.Take(POINTER_BYTES * count));
        for (uint32_t g = 0; g < count; ++g)
            for (uint32_t buffer = 0; buffer < m_layerCount; ++buffer)
                arrays[buffer][g] = CarveRun(&cursor, groups[g].count, properties);
    };
    carveGroups(m_clouds, m_plan.cloudCount, m_plan.clouds, MODEL_ANIM_CLOUD_PROPERTY_TYPES);
    carveGroups(m_lightnings, m_plan.lightningCount, m_plan.lightnings, MODEL_ANIM_LIGHTNING_BOLT_PROPERTY_TYPES);
    carveGroups(m_streaks, m_plan.streakCount, m_plan.streaks, MODEL_ANIM_STREAK_ANCHOR_PROPERTY_TYPES);
    for (uint32_t buffer = 0; buffer < m_layerCount; ++buffer)
        m_winds[buffer] = CarveRun(&cursor, m_plan.windCount, MODEL_ANIM_WIND_PROPERTY_TYPES);
    // From here on the destructor insists on Destroy.
    m_built = 1;
}

// Deletes the heap nodes and forgets the block without freeing it. A second call does nothing, and
// the object can be planned and built again afterwards.
void CAnimSampleStateControl::Destroy() {
    if (!m_built)
        return;
    for (uint32_t buffer = 0; buffer < 2; ++buffer) {
        // Both buffers are emptied whatever the layer count; with one layer the second set of
        // tables is simply empty.
        FreeAll(&m_uv[buffer]);
        FreeAll(&m_matConst[buffer]);
        FreeAll(&m_morph[buffer]);
    }
    // Spare nodes are in no table, so this deletes none of the nodes freed above.
    for (CAnimUvTransformNode* node : m_uvSpare)
        delete node;
    for (CAnimMatConstNode* node : m_matConstSpare)
        delete node;
    for (CAnimMorphWeightNode* node : m_morphSpare)
        delete node;
    m_uvSpare.clear();
    m_matConstSpare.clear();
    m_morphSpare.clear();
    m_boneCount = m_layerIndex = m_sampledControls = m_flattened = m_layerCount = 0;
    m_additivePose = nullptr;
    for (uint32_t buffer = 0; buffer < 2; ++buffer) {
        m_resultPose[buffer] = nullptr;
        m_visibility[buffer] = nullptr;
        m_boneConstraints[buffer] = m_lights[buffer] = m_winds[buffer] = nullptr;
        m_clouds[buffer] = m_lightnings[buffer] = m_streaks[buffer] = nullptr;
    }
    // Lets go of the pointers to the caller's arrays.
    m_plan = CAnimSamplePlan();
    m_built = 0;
}

// The assertion stops a state planned for one layer from reaching a second buffer that was never
// carved.
uint32_t CAnimSampleStateControl::Current() const {
    const uint32_t buffer = GetCurrentBuffer();
    ASSERTMSG(buffer < m_layerCount, "buffer < m_layerCount");
    return buffer;
}

CFloatAccumulator* CAnimSampleStateControl::GetBoneConstraintAccumulator(uint32_t index) const {
    ASSERTMSG(index < m_plan.boneConstraintCount, "index < m_boneConstraintCount");
    return At(m_boneConstraints[Current()], MODEL_ANIM_BONE_CONSTRAINT_PROPERTY_TYPES, index);
}

// Searches the planned bones in order and returns the first match, or null when the bone has no
// constraint in the plan. Samplers can use it to skip tracks that nothing receives.
CFloatAccumulator* CAnimSampleStateControl::FindBoneConstraintAccumulator(uint32_t bone) const {
    for (uint32_t i = 0; i < m_plan.boneConstraintCount; ++i)
        if (m_plan.boneConstraintBones[i] == bone)
            return GetBoneConstraintAccumulator(i);
    return nullptr;
}

CFloatAccumulator* CAnimSampleStateControl::GetLightAccumulator(uint32_t index) const {
    ASSERTMSG(index < m_plan.lightCount, "index < m_lightCount");
    return At(m_lights[Current()], MODEL_ANIM_LIGHT_PROPERTY_TYPES, index);
}

// The first number of a light's row is its bone, and null means that no planned light sits on this
// one.
CFloatAccumulator* CAnimSampleStateControl::FindLightAccumulator(uint32_t bone) const {
    for (uint32_t i = 0; i < m_plan.lightCount; ++i)
        if (m_plan.lights[i][0] == bone)
            return GetLightAccumulator(i);
    return nullptr;
}

CFloatAccumulator* CAnimSampleStateControl::GetWindAccumulator(uint32_t index) const {
    ASSERTMSG(index < m_plan.windCount, "index < m_windCount");
    return At(m_winds[Current()], MODEL_ANIM_WIND_PROPERTY_TYPES, index);
}

CFloatAccumulator* CAnimSampleStateControl::FindWindAccumulator(uint32_t bone) const {
    for (uint32_t i = 0; i < m_plan.windCount; ++i)
        if (m_plan.winds[i][0] == bone)
            return GetWindAccumulator(i);
    return nullptr;
}

// Goes from the current buffer to the cloud's run and then to the emitter within it, so the same
// indices reach different memory after AdvanceLayer.
CFloatAccumulator* CAnimSampleStateControl::GetCloudEmitterAccumulator(uint32_t cloud, uint32_t emitter) const {
    ASSERTMSG(cloud < m_plan.cloudCount, "cloudIndex < m_cloudCount && \"Invalid cloud index\"");
    ASSERTMSG(emitter < m_plan.clouds[cloud].count,
              "emitterIndex < cloudInfo.emitters.Count() && \"Invalid emitter index\"");
    return At(m_clouds[Current()][cloud], MODEL_ANIM_CLOUD_PROPERTY_TYPES, emitter);
}

// Comes from the plan rather than a buffer, so the answer is the same on each layer.
uint32_t CAnimSampleStateControl::GetCloudEmitterBone(uint32_t cloud, uint32_t emitter) const {
    ASSERTMSG(cloud < m_plan.cloudCount, "cloudIndex < m_cloudCount && \"Invalid cloud index\"");
    ASSERTMSG(emitter < m_plan.clouds[cloud].count,
              "emitterIndex < cloudInfo.emitters.Count() && \"Invalid emitter index\"");
    return m_plan.clouds[cloud].bones[emitter];
}

CFloatAccumulator* CAnimSampleStateControl::GetLightningBoltAccumulator(uint32_t lightning, uint32_t bolt) const {
    ASSERTMSG(lightning < m_plan.lightningCount, "lightningIndex < m_lightningCount && \"Invalid lightning index\"");
    ASSERTMSG(bolt < m_plan.lightnings[lightning].count,
              "boltIndex < lightningInfo.bolts.Count() && \"Invalid bolt index\"");
    return At(m_lightnings[Current()][lightning], MODEL_ANIM_LIGHTNING_BOLT_PROPERTY_TYPES, bolt);
}

CFloatAccumulator* CAnimSampleStateControl::GetStreakAnchorAccumulator(uint32_t streak, uint32_t anchor) const {
    ASSERTMSG(streak < m_plan.streakCount, "streakIndex < m_streakCount && \"Invalid streak index\"");
    ASSERTMSG(anchor < m_plan.streaks[streak].count,
              "anchorIndex < streakInfo.anchors.Count() && \"Invalid anchor index\"");
    return At(m_streaks[Current()][streak], MODEL_ANIM_STREAK_ANCHOR_PROPERTY_TYPES, anchor);
}

uint32_t CAnimSampleStateControl::GetStreakAnchorBone(uint32_t streak, uint32_t anchor) const {
    ASSERTMSG(streak < m_plan.streakCount, "streakIndex < m_streakCount && \"Invalid streak index\"");
    ASSERTMSG(anchor < m_plan.streaks[streak].count,
              "anchorIndex < streakInfo.anchors.Count() && \"Invalid anchor index\"");
    return m_plan.streaks[streak].bones[anchor];
}

// Creates the node if the key is new to this layer, as do the next two getters. The pointer may be
// recycled for another key once its buffer is reset.
CAnimUvTransformNode* CAnimSampleStateControl::GetUvTransformNode(uint64_t key) {
    return GetNode(&m_uv[Current()], &m_uvSpare, key);
}

CAnimMatConstNode* CAnimSampleStateControl::GetMatConstNode(uint64_t key) {
    return GetNode(&m_matConst[Current()], &m_matConstSpare, key);
}

CAnimMorphWeightNode* CAnimSampleStateControl::GetMorphWeightNode(uint64_t key) {
    return GetNode(&m_morph[Current()], &m_morphSpare, key);
}

// Looks without creating. This matters because even an empty morph node has an effect: when
// applied, it sets its target to 0.
CAnimMorphWeightNode* CAnimSampleStateControl::FindMorphWeightNode(uint64_t key) const {
    const auto& index = m_morph[Current()].index;
    auto it = index.find(key);
    return it == index.end() ? nullptr : it->second;
}

// Multiplies each marked bone's additive transform onto the pose, with the pose as the left
// operand. Bones without flags keep their transform.
void CAnimSampleStateControl::ApplyAdditivePose(Kit::KitLocalPose* pose) const {
    for (uint32_t bone = 0; bone < m_boneCount; ++bone) {
        const Kit::KitTransform* additive = Kit::KitGetLocalPoseTransform(m_additivePose, bone);
        if (!additive->Flags)
            continue;
        Kit::KitTransform* target = Kit::KitGetLocalPoseTransform(pose, bone);
        Kit::KitMultiplyTransform(target, *target, *additive);
    }
}

// Blends the current layer over the result below and leaves the outcome in the current buffer,
// where the getters read it. It must run exactly once for each layer, before AdvanceLayer. A
// factor of 0 should give the lower layer for values present in both, and 1 the current one.
void CAnimSampleStateControl::Flatten(float factor, const Kit::KitTrackMask* mask, bool hasAdditive) {
    ASSERTMSG(!m_flattened, "!m_flattened && \"Cannot flatten already flattened state\"");
    m_flattened = 1;
    const uint32_t c = Current();
    // The other buffer, which holds the blended result of the layers below.
    const uint32_t b = c ^ 1u;
    // The first layer has nothing below it, so factor and mask are not used. Its pose is copied to
    // the other buffer because AdvanceLayer does not reset poses, and the next layer thus starts
    // from this one.
    if (m_layerIndex == 0) {
        if (hasAdditive)
            ApplyAdditivePose(m_resultPose[c]);
        if (m_layerCount > 1 && m_resultPose[b])
            Kit::KitCopyLocalPose(m_resultPose[b], m_resultPose[c]);
        return;
    }
    ASSERTMSG(m_layerCount > 1 && m_resultPose[b], "m_resultPose[baseLayer]");
    // The pose is blended the other way round from the channels: the lower buffer receives the
    // result, then the additive part. The copy back makes both buffers hold the same pose.
    Kit::KitModulationCompositeLocalPose(m_resultPose[b], factor, m_resultPose[c], mask);
    if (hasAdditive)
        ApplyAdditivePose(m_resultPose[b]);
    Kit::KitCopyLocalPose(m_resultPose[c], m_resultPose[b]);

    // Visibility has one channel for each bone, so the mask can be applied channel by channel.
    m_visibility[c]->Modulate(*m_visibility[b], factor, mask);
    // The accumulators below belong to one bone as a whole, so the mask weight goes into the
    // factor and no mask is passed on. A factor of 0.5 with a mask weight of 0.4 blends at 0.2.
    auto boneFactor = [&](uint32_t bone) { return factor * Kit::KitTrackMaskWeight(mask, bone); };
    constexpr uint32_t BC = MODEL_ANIM_BONE_CONSTRAINT_PROPERTY_TYPES;
    for (uint32_t i = 0; i < m_plan.boneConstraintCount; ++i)
        At(m_boneConstraints[c], BC, i)
            ->Modulate(*At(m_boneConstraints[b], BC, i), boneFactor(m_plan.boneConstraintBones[i]), nullptr);
    constexpr uint32_t LI = MODEL_ANIM_LIGHT_PROPERTY_TYPES;
    for (uint32_t i = 0; i < m_plan.lightCount; ++i)
        At(m_lights[c], LI, i)->Modulate(*At(m_lights[b], LI, i), boneFactor(m_plan.lights[i][0]), nullptr);
    constexpr uint32_t CL = MODEL_ANIM_CLOUD_PROPERTY_TYPES;
    for (uint32_t g = 0; g < m_plan.cloudCount; ++g)
        for (uint32_t i = 0; i < m_plan.clouds[g].count; ++i)
            At(m_clouds[c][g], CL, i)
                ->Modulate(*At(m_clouds[b][g], CL, i), boneFactor(m_plan.clouds[g].bones[i]), nullptr);
    constexpr uint32_t ST = MODEL_ANIM_STREAK_ANCHOR_PROPERTY_TYPES;
    for (uint32_t g = 0; g < m_plan.streakCount; ++g)
        for (uint32_t i = 0; i < m_plan.streaks[g].count; ++i)
            At(m_streaks[c][g], ST, i)
                ->Modulate(*At(m_streaks[b][g], ST, i), boneFactor(m_plan.streaks[g].bones[i]), nullptr);
    // Bolts blend by the factor alone; no bone's mask weight enters here.
    constexpr uint32_t LB = MODEL_ANIM_LIGHTNING_BOLT_PROPERTY_TYPES;
    for (uint32_t g = 0; g < m_plan.lightningCount; ++g)
        for (uint32_t i = 0; i < m_plan.lightnings[g].count; ++i)
            At(m_lightnings[c][g], LB, i)->Modulate(*At(m_lightnings[b][g], LB, i), factor, nullptr);
    constexpr uint32_t WI = MODEL_ANIM_WIND_PROPERTY_TYPES;
    for (uint32_t i = 0; i < m_plan.windCount; ++i)
        At(m_winds[c], WI, i)->Modulate(*At(m_winds[b], WI, i), boneFactor(m_plan.winds[i][0]), nullptr);

    // Keyed nodes are tied to no bone, so the mask plays no part. Nodes found only in the current
    // layer are not touched by the factor.
    FoldTable(&m_uv[c], &m_uv[b], [factor](CAnimUvTransformNode* upper, const CAnimUvTransformNode* base) {
        upper->accumulator.Modulate(base->accumulator, factor, nullptr);
    });
    // With 1 below, 3 above and a factor of 0.25, the result is 1 + 0.25 * 2 = 1.5. If the lower
    // node has no weight, the upper one stays as it is; if only the upper has none, the lower
    // value is taken whole.
    FoldTable(&m_matConst[c], &m_matConst[b], [factor](CAnimMatConstNode* upper, const CAnimMatConstNode* base) {
        float below[4], own[4];
        if (!base->Get(below))
            return;
        const bool has = upper->Get(own);
        for (int i = 0; i < 4; ++i)
            upper->sums[i] = has ? below[i] + factor * (own[i] - below[i]) : below[i];
        // The sums now hold finished values, so a weight of 1 makes Get return them unchanged.
        upper->weight = 1.0f;
    });
    FoldTable(&m_morph[c], &m_morph[b], [factor](CAnimMorphWeightNode* upper, const CAnimMorphWeightNode* base) {
        float below, own;
        if (!base->Get(&below))
            return;
        upper->sum = upper->Get(&own) ? below + factor * (own - below) : below;
        upper->weight = 1.0f;
    });
}

// Clears the accumulators and recycles the keyed nodes of one buffer. Poses are left alone, since
// Flatten has put the result so far in both of them.
void CAnimSampleStateControl::ResetBuffer(uint32_t n) {
    m_visibility[n]->Reset();
    ResetRun(m_boneConstraints[n], m_plan.boneConstraintCount, MODEL_ANIM_BONE_CONSTRAINT_PROPERTY_TYPES);
    for (uint32_t g = 0; g < m_plan.cloudCount; ++g)
        ResetRun(m_clouds[n][g], m_plan.clouds[g].count, MODEL_ANIM_CLOUD_PROPERTY_TYPES);
    for (uint32_t g = 0; g < m_plan.lightningCount; ++g)
        ResetRun(m_lightnings[n][g], m_plan.lightnings[g].count, MODEL_ANIM_LIGHTNING_BOLT_PROPERTY_TYPES);
    ResetRun(m_lights[n], m_plan.lightCount, MODEL_ANIM_LIGHT_PROPERTY_TYPES);
    for (uint32_t g = 0; g < m_plan.streakCount; ++g)
        ResetRun(m_streaks[n][g], m_plan.streaks[g].count, MODEL_ANIM_STREAK_ANCHOR_PROPERTY_TYPES);
    ResetRun(m_winds[n], m_plan.windCount, MODEL_ANIM_WIND_PROPERTY_TYPES);
    SpareAll(&m_uv[n], &m_uvSpare);
    SpareAll(&m_matConst[n], &m_matConstSpare);
    SpareAll(&m_morph[n], &m_morphSpare);
}

// Moves on to the next layer by reusing the buffer that lies two layers back. Its content has
// already been blended into the current buffer, which is why the state must be flattened first.
void CAnimSampleStateControl::AdvanceLayer() {
    ASSERTMSG(m_flattened, "m_flattened && \"Cannot advance layer until state is flattened\"");
    m_flattened = 0;
    // The buffers alternate: from layer 0 to buffer 1, from layer 1 to buffer 0. With a single
    // planned layer the next assertion fails at the first call.
    const uint32_t n = (m_layerIndex + 1) & 1u;
    ASSERTMSG(n < m_layerCount, "next buffer < m_layerCount");
    ResetBuffer(n);
    // The additive pose is shared by the layers, so the marks of the finished layer must go or its
    // additive part would be applied again.
    for (uint32_t bone = 0; bone < m_boneCount; ++bone)
        Kit::KitGetLocalPoseTransform(m_additivePose, bone)->Flags = 0;
    ++m_layerIndex;
}

//============================================================================
// Per-thread scratch
//============================================================================

namespace {

// The destructor gives the block back when its thread ends.
struct Scratch {
    void* memory = nullptr;
    uint32_t bytes = 0;
    ~Scratch() {
        if (memory)
            MemFree(memory);
    }
};

thread_local Scratch t_scratch;

}  // namespace

// Returns this thread's block with at least the bytes asked for. A second call on the same thread
// gives the same memory or frees it to grow, so only one user may hold it at a time. Nothing is
// carried over when it grows.
void* ModelAnimScratchAcquire(uint32_t bytes) {
    if (bytes > t_scratch.bytes || !t_scratch.memory) {
        if (t_scratch.memory)
            MemFree(t_scratch.memory);
        // Grow by half again so that a model slightly larger than the last
        // does not reallocate every frame.
        uint64_t grown = static_cast<uint64_t>(bytes) + bytes / 2;
        // Small requests share a floor: 100 bytes grow to 150 and then to 4096, while 10,000
        // become 15,000.
        if (grown < 4096)
            grown = 4096;
        // Half again may no longer fit 32 bits: 3,000,000,000 would become 4,500,000,000. The
        // exact size is used then.
        if (grown > 0xFFFFFFF0u)
            grown = bytes;
        t_scratch.bytes = static_cast<uint32_t>(grown);
        t_scratch.memory =
            MemAlloc(MEM_ARENA_DEFAULT, t_scratch.bytes, 16, 0, __FILE__, __LINE__, SCRATCH_MEM_CATEGORY, 0);
    }
    return t_scratch.memory;
}

}  // namespace NModel
